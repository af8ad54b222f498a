// Open the deck-map viewer and the sprite viewer modally over `owner`, each freed when it closes.
// The viewers read the file they are given when they become active.
#pragma once

#include <string>

class QWidget;

namespace quorhub {

// Deck-map viewer on the `.ZUL` file at `mapFileName` (full path).
void OpenZulViewer(QWidget* owner, const std::string& mapFileName);

// Sprite viewer on the `.LIF` file at `spriteFileName` (full path).
void OpenLifViewer(QWidget* owner, const std::string& spriteFileName);

} // namespace quorhub
