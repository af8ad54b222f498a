#include "game/deck/monster_sprites.h"

// Empty until the monsters' sprites are drawn.
void draw_monster_sprite(MonsterRecord*) {}
int32_t monster_sprite_width(const MonsterRecord*) {
    return 0;
}
