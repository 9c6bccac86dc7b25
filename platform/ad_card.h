#pragma once
// The desktop's stand-in for an advertisement: a full-screen card with a countdown and a close
// button ("AdCard", "AdCloseButton"). Watched to the end once the countdown runs out; it closes by
// itself a moment later.

#include "platform/ads.h"

AdCardPresenter MakeAdCardPresenter();
