#pragma once
// Every clip of the game, synthesised by our own code: the musics, the interface and merge sounds,
// the attack and result sounds. Added once under SoundManager's clip names; later calls keep them.

void AddSoundClips();
