// The texts that items and pods post on the message line, laid in the PC's memory where
// the line points at them.
#pragma once

#include <cstdint>

#include "game/pc/memory.h"

enum DeckText : int {
    kTextKeyRed, // 8 key colours by index
    kTextKeyFound = 8,
    kTextStasis0, // 6 stasis messages by count
    kTextNovaPiece = kTextStasis0 + 6,
    kTextNovaCompleted,
    kTextNovaAlreadyComplete,
    kTextBonusEnergy,
    kTextTeleportedInstalled,
    kTextTeleportedCargo,
    kTextDevice0, // 18 device names
    kDeckTextCount = kTextDevice0 + 18
};

pc::Linear deck_text(int text);
// Shows one or two texts (text2 < 0: none) on the message line for `frames` frames.
void post_deck_message(int text, int text2, uint32_t frames);
