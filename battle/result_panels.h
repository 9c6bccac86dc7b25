#pragma once
// The battle's result panels. Stand-ins for the stage result rewards: they show the outcome and
// lead on, and the coins and unit pieces earned per wave are paid once those rewards exist.

// "StageClearPanel": "Stage cleared!" and a "ContinueButton" back to the lobby.
void ShowStageClearPanel();
// "LosePanel": the continue countdown, "AdsContinueButton" and "LobbyButton".
void ShowLosePanel();
