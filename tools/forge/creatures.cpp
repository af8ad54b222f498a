/*
 * Draws animated creature sprites from simple solids such as tubes, spheres and ellipsoids instead
 * of loading pictures. A set number chooses the body, the frame size and the frame layout.
 * make_monster_sprites walks the layout from frame_ranges and asks creature_frame for each
 * picture; that goes on to render, which draws the roller or the dragon directly or combines a
 * Humanoid with a Pose in draw_humanoid. creature_portrait enters the same render with its own
 * size and scale. Nothing is remembered between calls, but body, size and layout hang together
 * through the set number and have to be changed together.
 */
#include "tools/forge/creatures.h"

#include <algorithm>
#include <cmath>

#include "tools/forge/image_encoders.h"
#include "tools/forge/palette.h"
#include "tools/forge/solids.h"

namespace forge {

namespace {

constexpr float kPi = 3.14159265f;

// Helmet, Crest and Plume share one shell in draw_hat, as Horns and Crown share the side horns.
// Visor and Goggles also stop draw_humanoid from adding the ordinary dark eyes.
enum class Hat { None, Helmet, Crest, Plume, Visor, Bandana, Goggles, Tricorn, Horns, Crown };
// This decides more than the weapon drawn: pose_of derives from it whether the figure holds a gun,
// whether the left hand goes to the barrel and whether the left arm joins a melee stroke. A new
// value counts as a gun there unless it is added to the exceptions.
enum class Arms {
    None,
    Rifle,
    LightRifle,
    Electrogun,
    MachineGun,
    Rockets,
    Pistol,
    Knife,
    Sabre,
    Claws,
    ShoulderCannon,
    DisruptorAndBlade,
    Staff,
    DrainingHands,
    PistolAndSabre
};

// One humanoid: proportions, colours, headgear, arms and the small things that tell it apart.
struct Humanoid {
    // draw_humanoid uses this as its unit u for nearly all lengths. An upright head tops out at
    // about 0.87u plus 2.1 head radii, so a head of 0.065 ends near 1.005u; horns, crests and hats
    // rise above that and need room in the frame.
    float height;          // crown above the floor, in sprite pixels
    // Measured from the middle line to the joint: a height of 92 with shoulders of 0.2 puts each
    // shoulder 18.4 pixels out.
    float shoulders, hips; // half-widths, as parts of the height
    float bulk;            // torso and limb thickness factor
    float head;            // head radius, part of the height
    // In radians, added to the pose's own lean in each action. Positive values tip the chest
    // toward +z, the side the face is on.
    float stoop;           // forward lean of the torso
    Material skin, body, legs, trim;
    Hat hat;
    Arms arms;
    // Read by the flash in draw_weapon. The staff and the draining hands glow in fixed rows and do
    // not use it.
    int shot_row;     // muzzle flash and glow of the weapon
    // A value of 0 or more also marks the dark figures: it turns cape and spikes purple and gives
    // the forearms the skin material. With -1 the figure has plain dark eyes, or none behind a
    // visor or goggles.
    int eye_row = -1; // glowing eyes
    bool pads = false, backpack = false, cape = false, sash = false, tusks = false,
         grenades = false, medkit = false, spikes = false, coat = false;
};

Material mat(int row, float dark = 0.12f, float bright = 0.92f) {
    return {row, dark, bright, 0};
}

// The humanoid sets; the three others (roller, dragon, the general's shroud) are built apart.
Humanoid humanoid_of(int set) {
    const Material tan = mat(kPaletteRowTan, 0.2f, 0.85f),
                   dark_skin = mat(kPaletteRowEarth, 0.2f, 0.8f);
    const Material varg = mat(kPaletteRowRust, 0.15f, 0.85f);
    const Material shadow = mat(kPaletteRowPurple, 0.03f, 0.32f);
    const Material imperial = mat(kPaletteRowBlue, 0.15f, 0.85f), steel = mat(kPaletteRowSteel);
    const Material gold = mat(kPaletteRowGold, 0.3f, 1.0f), red = mat(kPaletteRowRed, 0.2f, 0.8f);
    const Material green = mat(kPaletteRowGreen, 0.12f, 0.7f),
                   moss = mat(kPaletteRowMoss, 0.1f, 0.75f);
    const Material leather = mat(kPaletteRowEarth, 0.1f, 0.6f),
                   black = mat(kPaletteRowDim, 0.05f, 0.35f);
    // Each case assigns a whole Humanoid by position, so the values must follow the order of the
    // fields. The assignment also puts unlisted fields back to their defaults, eye_row to -1 and
    // the flags to false, which is why flags are set after it and not before.
    Humanoid h{};
    // A set without a case gets the default body. That includes 2 and 3, the dragon and the
    // roller, but render and creature_portrait handle those before they ask for a humanoid.
    switch (set) {
    case 0: // Dark Soldier: a tall shadow of a man, eyes and draining hands aglow
        h = {86,
             0.13f,
             0.08f,
             0.8f,
             0.065f,
             0.05f,
             shadow,
             shadow,
             shadow,
             shadow,
             Hat::None,
             Arms::DrainingHands,
             kPaletteRowPurple,
             kPaletteRowYellow};
        h.spikes = true;
        break;
    case 1: // Dark General: towering, wrapped in a shroud, a crown of horns and a staff
        h = {124,
             0.15f,
             0.1f,
             1.0f,
             0.06f,
             0.0f,
             shadow,
             black,
             black,
             mat(kPaletteRowYellow, 0.2f, 0.7f),
             Hat::Crown,
             Arms::Staff,
             kPaletteRowYellow,
             kPaletteRowYellow};
        // The shroud is made of two ordinary parts, the cape behind and the coat skirts around the
        // legs, so this set runs through draw_humanoid like the other humanoids.
        h.cape = true;
        h.coat = true;
        h.spikes = true;
        break;
    case 4: // Varg Gunner: squat and broad, a disruptor cannon on its shoulder
        h = {92,
             0.2f,
             0.13f,
             1.45f,
             0.085f,
             0.1f,
             varg,
             mat(kPaletteRowRed, 0.12f, 0.7f),
             leather,
             steel,
             Hat::None,
             Arms::ShoulderCannon,
             kPaletteRowMoss};
        h.tusks = true;
        h.pads = true;
        break;
    case 5: // Varg Ripper: hunched, metal claws on both hands
        h = {88,      0.19f,   0.12f, 1.35f,     0.085f,      0.35f,         varg,
             leather, leather, steel, Hat::None, Arms::Claws, kPaletteRowRed};
        h.tusks = true;
        break;
    case 6: // Varg Vant-trooper: plated, a visored helmet, rifle and grenades
        h = {92,
             0.2f,
             0.13f,
             1.4f,
             0.08f,
             0.08f,
             varg,
             steel,
             mat(kPaletteRowRed, 0.12f, 0.7f),
             gold,
             Hat::Visor,
             Arms::Rifle,
             kPaletteRowMoss};
        h.pads = true;
        h.grenades = true;
        break;
    case 7: // Varg Captain: huge and scarred, horned, heavy disruptor and a blade
        h = {96,
             0.22f,
             0.14f,
             1.6f,
             0.08f,
             0.06f,
             varg,
             mat(kPaletteRowRed, 0.15f, 0.8f),
             black,
             gold,
             Hat::Horns,
             Arms::DisruptorAndBlade,
             kPaletteRowMoss};
        h.tusks = true;
        h.pads = true;
        h.cape = true;
        break;
    case 8: // Centurions: heavy imperial plate and a crested helmet
    case 9:
    case 10:
        // One body serves three sets. The two conditionals at the end have to stay in step, as the
        // second gives the flash row for the weapon chosen by the first: set 8 pairs Electrogun
        // with cyan, 9 MachineGun with yellow, 10 Rockets with molten.
        h = {84,
             0.17f,
             0.11f,
             1.25f,
             0.07f,
             0.0f,
             tan,
             imperial,
             imperial,
             gold,
             Hat::Crest,
             set == 8   ? Arms::Electrogun
             : set == 9 ? Arms::MachineGun
                        : Arms::Rockets,
             set == 8   ? kPaletteRowCyan
             : set == 9 ? kPaletteRowYellow
                        : kPaletteRowMolten};
        h.pads = true;
        break;
    case 11: // Imperial Captain: the best armour, gold trim, a red cape and a pistol
        h = {86,
             0.16f,
             0.1f,
             1.1f,
             0.07f,
             0.0f,
             tan,
             imperial,
             mat(kPaletteRowBlue, 0.1f, 0.6f),
             gold,
             Hat::Plume,
             Arms::Pistol,
             kPaletteRowRed};
        h.cape = true;
        h.pads = true;
        break;
    case 12: // Imperial Mercenary: field clothes, a blue sash, long rifle and a medkit
        h = {82,
             0.15f,
             0.1f,
             1.0f,
             0.07f,
             0.03f,
             dark_skin,
             mat(kPaletteRowTan, 0.12f, 0.7f),
             leather,
             imperial,
             Hat::Bandana,
             Arms::Rifle,
             kPaletteRowYellow};
        h.sash = true;
        h.medkit = true;
        // The medkit needs the pack: its cross is centred 0.15u * bulk behind the torso's axis,
        // which at a bulk of 1 is just the rear face of the pack (0.1u + 0.05u). Without the pack
        // the cross would float behind the back.
        h.backpack = true;
        break;
    case 13: // Imperial Mariner: grey armour, blue shoulders, a light rifle
        h = {80,
             0.15f,
             0.1f,
             1.0f,
             0.07f,
             0.0f,
             tan,
             steel,
             steel,
             imperial,
             Hat::Helmet,
             Arms::LightRifle,
             kPaletteRowRed};
        h.pads = true;
        break;
    case 14: // Thugs: pirate bruisers with stolen guns
    case 15:
    case 16:
        // The weapon and flash pairs are those of sets 8 to 10; here the headgear changes with the
        // set as well, and only 15 wears the sash.
        h = {86,
             0.19f,
             0.12f,
             1.45f,
             0.068f,
             0.08f,
             tan,
             moss,
             leather,
             red,
             set == 14   ? Hat::None
             : set == 15 ? Hat::Bandana
                         : Hat::Goggles,
             set == 14   ? Arms::Electrogun
             : set == 15 ? Arms::MachineGun
                         : Arms::Rockets,
             set == 14   ? kPaletteRowCyan
             : set == 15 ? kPaletteRowYellow
                         : kPaletteRowMolten};
        h.sash = set == 15;
        break;
    case 17: // Cut-throat: lean, a green bandana and a long curved blade
        h = {80,           0.14f,       0.09f,           0.9f,    0.068f,
             0.12f,        tan,         green,           leather, mat(kPaletteRowRed, 0.2f, 0.8f),
             Hat::Bandana, Arms::Sabre, kPaletteRowAzure};
        break;
    case 18: // Pirate Captain: a long green coat, a tricorn, pistol and sabre
        h = {84,
             0.16f,
             0.11f,
             1.1f,
             0.068f,
             0.0f,
             tan,
             green,
             leather,
             gold,
             Hat::Tricorn,
             Arms::PistolAndSabre,
             kPaletteRowYellow};
        h.coat = true;
        h.sash = true;
        break;
    default: // 19, Pirate Boy: small and quick, a red bandana and a knife
        h = {62,
             0.14f,
             0.09f,
             0.85f,
             0.085f,
             0.05f,
             tan,
             mat(kPaletteRowGreen, 0.2f, 0.85f),
             leather,
             red,
             Hat::Bandana,
             Arms::Knife,
             kPaletteRowAzure};
        break;
    }
    return h;
}

// Joint angles of one frame.
struct Pose {
    // Radians, with index 0 the right side and 1 the left throughout the pose. A leg at 0 hangs
    // straight down; the knee is subtracted from it for the shin, so a larger bend folds the shin
    // backward.
    float leg[2] = {0, 0}, knee[2] = {0.1f, 0.1f};          // swing forward, bend
    // An arm at 0 hangs down, about 1.57 points level forward and 2.6 is raised overhead. A
    // negative out carries the hand across the body, which is how the left hand gets to a barrel.
    float arm[2] = {0.15f, 0.15f}, out[2] = {0.12f, 0.12f}; // pitch forward, out to the side
    // Added to the arm's pitch to give the forearm's: the ready pose has 0.55 + 0.9 = 1.45, so the
    // forearm is almost level.
    float elbow[2] = {0.3f, 0.3f};
    float lean = 0, head_turn = 0, head_tilt = 0;
    float aim = 0;       // the weapon's pitch (0 level)
    float flash = 0;     // muzzle flash size, 0 none
    // Reaches draw_humanoid through shoulder_y alone, so head, arms and the upper edge of the cape
    // rise while legs, hips and chest stay where they are.
    float bob = 0;       // lift of the whole body
    float swing = 0;     // melee: 0 raised, 1 struck through
    bool strike = false; // melee pose in use
    bool hurt = false;
};

// Turns an action and a frame number into joint angles, starting from the defaults in Pose and
// changing only what the action needs. Dying comes back as the default pose, because render sets
// those joints itself.
Pose pose_of(CreatureAction action, int phase, int phases, const Humanoid& h) {
    Pose p;
    // Progress from 0 on the first frame to 1 on the last, so three phases give 0, 0.5 and 1. A
    // single frame stays at 0, which avoids dividing by zero.
    const float t = phases > 1 ? float(phase) / float(phases - 1) : 0.0f;
    // The shoulder cannon and the staff count as guns here although they are not held like one, so
    // the code below has to treat them apart.
    const bool gun = h.arms != Arms::Claws && h.arms != Arms::Knife && h.arms != Arms::Sabre &&
                     h.arms != Arms::DrainingHands && h.arms != Arms::None;
    // The weapon at the ready: the right arm bent forward, the left to the barrel.
    auto ready = [&] {
        // The shoulder cannon ends up in the last branch with the unarmed and blade figures: its
        // weight is on the shoulder and both arms are merely bent.
        if (gun && h.arms != Arms::ShoulderCannon && h.arms != Arms::Staff) {
            p.arm[0] = 0.55f, p.elbow[0] = 0.9f, p.out[0] = 0.1f;
            // One-handed weapons leave the left arm at its default of 0.15. The 0.8 set here
            // doubles as a sign for Ranged, which tests for more than 0.5 to learn whether the
            // left hand is on the barrel.
            if (h.arms != Arms::Pistol && h.arms != Arms::PistolAndSabre &&
                h.arms != Arms::DisruptorAndBlade)
                p.arm[1] = 0.8f, p.elbow[1] = 0.7f, p.out[1] = -0.25f;
            // About 14 degrees below level, so a figure that is not shooting holds its muzzle
            // lowered.
            p.aim = -0.25f;
        } else if (h.arms == Arms::Staff) {
            p.arm[0] = 0.35f, p.elbow[0] = 0.9f;
        } else {
            p.arm[0] = p.arm[1] = 0.35f, p.elbow[0] = p.elbow[1] = 0.9f;
        }
    };
    switch (action) {
    case CreatureAction::Walk: {
        // Divided by phases, not phases - 1, so the step after the last frame is the first one
        // again and the walk loops without a doubled frame. With eight phases, phase 2 is the full
        // stride: right leg at 0.5, left at -0.5.
        const float s = std::sin(2 * kPi * float(phase) / float(std::max(phases, 1)));
        const float c = std::cos(2 * kPi * float(phase) / float(std::max(phases, 1)));
        p.leg[0] = 0.5f * s, p.leg[1] = -0.5f * s;
        // Each knee keeps a bend of 0.15 and peaks at 0.7 once a cycle, half a cycle apart: the
        // left at phase 0 of 8, the right at phase 4.
        p.knee[0] = 0.15f + 0.55f * std::max(0.0f, -c),
        p.knee[1] = 0.15f + 0.55f * std::max(0.0f, c);
        ready();
        // Only empty or blade hands swing, each against the leg of its own side, and this replaces
        // what ready has just set. A gun keeps its hold during the walk.
        if (!gun)
            p.arm[0] = 0.35f - 0.45f * s, p.arm[1] = 0.35f + 0.45f * s;
        else
            p.arm[1] += 0.0f;
        // Greatest as the legs pass each other and 0 at full stride, so the rise comes twice in a
        // cycle.
        p.bob = 0.012f * std::abs(c);
        break;
    }
    case CreatureAction::Stand:
        ready();
        break;
    case CreatureAction::Pain:
        // The negative lean throws the torso backward while the arms fly out. This case skips
        // ready, so a held gun keeps the default level aim.
        p.lean = -0.3f, p.head_tilt = -0.4f;
        p.arm[0] = p.arm[1] = 0.6f, p.out[0] = p.out[1] = 0.9f, p.elbow[0] = p.elbow[1] = 0.6f;
        p.knee[0] = p.knee[1] = 0.35f;
        p.hurt = true;
        break;
    case CreatureAction::Ranged:
        ready();
        if (gun) {
            p.arm[0] = 1.35f, p.elbow[0] = 0.2f;
            // Lifts the left arm only if ready put it on the barrel (0.8). Pistols, the shoulder
            // cannon and the staff leave it at 0.15 or 0.35, and it stays down.
            if (p.arm[1] > 0.5f) p.arm[1] = 1.3f, p.elbow[1] = 0.3f;
            p.aim = 0;
            // Two phases give 0.4 and then 1. An attack of one frame has only phase 0, so it is
            // given the full flash by the second test.
            p.flash = (phase % 2 == 1 || phases == 1) ? 1.0f : 0.4f;
            // Has to come after the general gun arm, which it replaces: the staff is lifted above
            // the shoulder instead of being levelled.
            if (h.arms == Arms::Staff) p.arm[0] = 2.2f, p.elbow[0] = 0.1f;
        } else { // a cast: both hands thrust forward, aglow
            // Arm and elbow add up to 1.5, almost level, and an out of 0 keeps the two hands
            // parallel in front of the shoulders.
            p.arm[0] = p.arm[1] = 1.4f, p.elbow[0] = p.elbow[1] = 0.1f;
            p.out[0] = p.out[1] = 0.0f;
            p.flash = 0.5f + 0.5f * t;
        }
        p.knee[0] = 0.25f, p.leg[0] = 0.25f, p.leg[1] = -0.2f;
        break;
    case CreatureAction::Melee:
        p.strike = true;
        p.swing = t;
        p.lean = 0.25f * t;
        p.leg[0] = 0.45f, p.leg[1] = -0.3f, p.knee[0] = 0.4f;
        // The stroke runs from overhead to low in front: three phases give pitches of 2.6, 1.5 and
        // 0.4.
        p.arm[0] = 2.6f - 2.2f * t, p.elbow[0] = 0.4f;
        p.out[0] = 0.3f;
        // Claws and the blade paired with a disruptor work in the left hand too, so that arm rises
        // from 0.5 to 2.3 while the right one falls. Other figures hold it still.
        p.arm[1] =
            h.arms == Arms::Claws || h.arms == Arms::DisruptorAndBlade ? 0.5f + 1.8f * t : 0.4f;
        p.elbow[1] = 0.5f;
        break;
    case CreatureAction::Dying:
        break;
    }
    return p;
}

// Passes the scene, figure and pose to the hat and weapon helpers. It holds references, so it must
// not outlive the objects it was made from; draw_humanoid keeps it as a local.
struct Body {
    SolidScene& s;
    const Humanoid& h;
    const Pose& p;
    float u; // body unit: the figure's height
};

// Direction of an arm segment, with side 1 for the right and -1 for the left, so the same out
// angle spreads both arms away from the body. Pitch 0 gives (0, -1, 0), straight down; a quarter
// turn gives (0, 0, 1), straight ahead.
Vec3 limb_dir(float pitch, float out, float side) {
    return normalised(
        {side * std::sin(out), -std::cos(pitch) * std::cos(out), std::sin(pitch) * std::cos(out)});
}

// All sizes are multiples of the head radius, so headgear fits small and large heads alike.
// Offsets are added along the model's axes: a hat moves with the head but does not turn with its
// tilt or the torso's lean.
void draw_hat(Body& b, Vec3 head, float r) {
    SolidScene& s = b.s;
    const Humanoid& h = b.h;
    switch (h.hat) {
    case Hat::Helmet:
    case Hat::Crest:
    case Hat::Plume:
        s.ellipsoid(head + Vec3{0, r * 0.25f, -r * 0.05f}, {r * 1.12f, r * 0.85f, r * 1.15f},
                    h.body);
        s.ellipsoid(head + Vec3{0, -r * 0.05f, r * 0.6f}, {r * 0.8f, r * 0.25f, r * 0.45f}, h.trim);
        if (h.hat == Hat::Crest)
            for (int k = 0; k < 7; ++k) {
                // Runs from -0.9 to 0.9 in steps of 0.3, which lays seven balls in an arc from the
                // back of the helmet to the front, highest in the middle.
                const float a = -0.9f + 0.3f * float(k);
                s.sphere(head + Vec3{0, r * (0.95f + 0.25f * std::cos(a)), r * 1.1f * std::sin(a)},
                         r * 0.28f, mat(kPaletteRowRed, 0.25f, 0.95f));
            }
        if (h.hat == Hat::Plume)
            s.tube(head + Vec3{0, r, 0}, head + Vec3{0, r * 2.3f, -r * 1.2f}, r * 0.35f, r * 0.15f,
                   h.trim);
        break;
    case Hat::Visor:
        s.ellipsoid(head + Vec3{0, r * 0.2f, 0}, {r * 1.15f, r * 1.0f, r * 1.15f}, h.body);
        s.ellipsoid(head + Vec3{0, r * 0.05f, r * 0.75f}, {r * 0.85f, r * 0.28f, r * 0.4f},
                    glowing(kPaletteRowYellow, 12));
        break;
    case Hat::Bandana:
        s.ellipsoid(head + Vec3{0, r * 0.45f, -r * 0.05f}, {r * 1.06f, r * 0.6f, r * 1.06f},
                    h.trim);
        s.tube(head + Vec3{0, r * 0.4f, -r}, head + Vec3{r * 0.3f, -r * 0.3f, -r * 1.6f}, r * 0.25f,
               r * 0.12f, h.trim);
        break;
    case Hat::Goggles:
        s.ellipsoid(head + Vec3{0, r * 0.2f, r * 0.7f}, {r * 0.95f, r * 0.3f, r * 0.45f},
                    glowing(kPaletteRowCyan, 11));
        break;
    case Hat::Tricorn:
        s.ellipsoid(head + Vec3{0, r * 0.75f, 0}, {r * 1.7f, r * 0.28f, r * 1.5f},
                    mat(kPaletteRowDim, 0.05f, 0.4f));
        s.ellipsoid(head + Vec3{0, r * 1.05f, 0}, {r * 0.9f, r * 0.5f, r * 0.9f},
                    mat(kPaletteRowDim, 0.05f, 0.4f));
        s.tube(head + Vec3{-r * 1.5f, r * 0.85f, 0}, head + Vec3{r * 1.5f, r * 0.85f, 0}, r * 0.12f,
               r * 0.12f, h.trim);
        break;
    case Hat::Horns:
    case Hat::Crown:
        // Shared by horns and crown, mirrored for the two sides. They differ only in material
        // here, and the crown then gets three upright prongs in front.
        for (int side = -1; side <= 1; side += 2) {
            const Vec3 root = head + Vec3{float(side) * r * 0.7f, r * 0.5f, 0};
            s.tube(root, root + Vec3{float(side) * r * 0.9f, r * 1.3f, r * 0.2f}, r * 0.3f,
                   r * 0.06f, h.hat == Hat::Horns ? mat(kPaletteRowTan, 0.3f, 0.95f) : h.trim);
        }
        if (h.hat == Hat::Crown)
            for (int k = -1; k <= 1; ++k)
                s.tube(head + Vec3{float(k) * r * 0.4f, r * 0.8f, r * 0.3f},
                       head + Vec3{float(k) * r * 0.5f, r * 1.9f, r * 0.3f}, r * 0.2f, r * 0.05f,
                       h.trim);
        break;
    case Hat::None:
        break;
    }
}

// The weapon in the right hand at `hand`, pointing along `dir`.
void draw_weapon(Body& b, Vec3 hand, Vec3 dir, Vec3 shoulder) {
    SolidScene& s = b.s;
    const Humanoid& h = b.h;
    const float u = b.u;
    const Material metal = mat(kPaletteRowSteel, 0.1f, 0.8f),
                   dark = mat(kPaletteRowDim, 0.05f, 0.5f);
    // Draws nothing while the pose has no flash. The comma joins both spheres into the single
    // statement under the if: a bright one at the muzzle and a smaller one ahead of it along dir.
    // Both shrink with the flash value.
    auto flash = [&](Vec3 at, float size) {
        if (b.p.flash > 0)
            s.sphere(at, u * size * b.p.flash, glowing(h.shot_row, 15)),
                s.sphere(at + dir * (u * size * 0.6f * b.p.flash), u * size * 0.6f * b.p.flash,
                         glowing(h.shot_row, 11));
    };
    switch (h.arms) {
    case Arms::Rifle:
    case Arms::LightRifle: {
        // Reach in front of the hand in body units: on a figure 92 high, 0.42 is almost 39 pixels.
        // The flash sits 0.03u beyond it.
        const float len = h.arms == Arms::Rifle ? 0.42f : 0.32f;
        s.tube(hand - dir * (u * 0.1f), hand + dir * (u * len), u * 0.025f, u * 0.018f, dark);
        s.tube(hand - dir * (u * 0.12f), hand + dir * (u * 0.08f), u * 0.04f, u * 0.035f, metal);
        flash(hand + dir * (u * (len + 0.03f)), 0.06f);
        break;
    }
    case Arms::Electrogun:
        s.tube(hand - dir * (u * 0.1f), hand + dir * (u * 0.3f), u * 0.045f, u * 0.04f, metal);
        // Coils at 0.08u, 0.16u and 0.24u along a barrel that ends at 0.3u, with glow values of
        // 10, 12 and 14 toward the muzzle.
        for (int k = 0; k < 3; ++k)
            s.sphere(hand + dir * (u * (0.08f + 0.08f * float(k))), u * 0.055f,
                     glowing(kPaletteRowCyan, 10 + 2 * k));
        flash(hand + dir * (u * 0.34f), 0.09f);
        break;
    case Arms::MachineGun:
        s.tube(hand - dir * (u * 0.12f), hand + dir * (u * 0.45f), u * 0.04f, u * 0.025f, dark);
        s.sphere(hand + dir * (u * 0.08f) + Vec3{0, -u * 0.06f, 0}, u * 0.065f, metal);
        flash(hand + dir * (u * 0.48f), 0.07f);
        break;
    case Arms::Rockets: {
        // A tube over the right shoulder.
        const Vec3 base = shoulder + Vec3{0, u * 0.06f, 0};
        s.tube(base - dir * (u * 0.25f), base + dir * (u * 0.3f), u * 0.07f, u * 0.07f,
               mat(kPaletteRowMoss, 0.15f, 0.75f));
        s.sphere(base + dir * (u * 0.3f), u * 0.055f, dark);
        flash(base + dir * (u * 0.34f), 0.11f);
        break;
    }
    case Arms::ShoulderCannon: {
        // Anchored above the shoulder, not in the hand, so the arm's pose has no effect on it and
        // only dir tilts it. This and the rocket tube are why the shoulder is passed in.
        const Vec3 base = shoulder + Vec3{0, u * 0.1f, 0};
        s.tube(base - dir * (u * 0.2f), base + dir * (u * 0.35f), u * 0.09f, u * 0.075f, metal);
        s.sphere(base + dir * (u * 0.36f), u * 0.06f, glowing(kPaletteRowMoss, 13));
        flash(base + dir * (u * 0.4f), 0.12f);
        break;
    }
    case Arms::Pistol:
    case Arms::PistolAndSabre:
        s.tube(hand, hand + dir * (u * 0.14f), u * 0.025f, u * 0.022f,
               h.arms == Arms::Pistol ? h.trim : dark);
        flash(hand + dir * (u * 0.17f), 0.06f);
        break;
    case Arms::DisruptorAndBlade:
        s.tube(hand - dir * (u * 0.08f), hand + dir * (u * 0.3f), u * 0.06f, u * 0.05f, metal);
        s.sphere(hand + dir * (u * 0.3f), u * 0.05f, glowing(kPaletteRowMoss, 13));
        flash(hand + dir * (u * 0.34f), 0.1f);
        break;
    case Arms::Staff: {
        // The staff stays upright whatever dir says; only the hand's position moves it. Its flash
        // is a halo round the knob, so the shared flash, which runs along dir, is not used.
        const Vec3 up{0, 1, 0};
        s.tube(hand - up * (u * 0.45f), hand + up * (u * 0.35f), u * 0.02f, u * 0.02f,
               mat(kPaletteRowEarth, 0.05f, 0.4f));
        s.sphere(hand + up * (u * 0.4f), u * 0.06f, glowing(kPaletteRowYellow, 14));
        if (b.p.flash > 0)
            s.sphere(hand + up * (u * 0.4f), u * 0.11f * b.p.flash, glowing(kPaletteRowYellow, 9));
        break;
    }
    default:
        break;
    }
}

// A blade or claws from a hand along `dir`.
void draw_blade(Body& b, Vec3 hand, Vec3 dir, float length, bool curved) {
    // The side vector lies across the blade in the vertical front-to-back plane. It comes from a
    // cross product with the x axis, so dir must not point straight sideways, or there would be
    // nothing to normalise; forearm directions keep well away from that.
    const float u = b.u;
    const Vec3 side = normalised(cross(dir, {1, 0, 0}));
    // A curved blade has its tip shifted by a quarter of its length: for 0.38u that is 0.095u,
    // upward when the arm points straight ahead.
    const Vec3 tip = hand + dir * (u * length) + side * (curved ? u * length * 0.25f : 0);
    b.s.triangle(hand + side * (u * 0.02f), hand - side * (u * 0.02f), tip,
                 mat(kPaletteRowAzure, 0.3f, 1.0f));
    b.s.triangle(hand + side * (u * 0.02f), hand + dir * (u * length * 0.5f) + side * (u * 0.03f),
                 tip, mat(kPaletteRowAzure, 0.4f, 1.0f));
}

// Builds the figure from the floor up, since each stage needs points from the one before: the legs
// give the lift, the lifted hips carry the torso, the torso places neck and shoulders, and the
// arms end in the hands that hold the weapon.
void draw_humanoid(SolidScene& s, const Humanoid& h, const Pose& p) {
    const float u = h.height;
    Body b{s, h, p, u};
    const float bulk = h.bulk;
    // Heights on an upright figure before the lift is added.
    const float hip_y = 0.47f * u, shoulder_y = 0.79f * u + p.bob * u;
    const float thigh = 0.245f * u, shin = 0.235f * u;
    // Legs and the lift that keeps the lower foot on the floor.
    Vec3 knees[2], ankles[2];
    // Starts above any possible ankle, so the first leg always replaces it.
    float lowest = 1e9f;
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? 1.0f : -1.0f; // 0 the right, 1 the left
        const Vec3 hip{side * h.hips * u, hip_y, 0};
        knees[i] = hip + Vec3{0, -std::cos(p.leg[i]), std::sin(p.leg[i])} * thigh;
        // The shin's own angle from the vertical: a leg swung 0.5 forward with a knee of 0.15 has
        // its shin at 0.35.
        const float a = p.leg[i] - p.knee[i];
        ankles[i] = knees[i] + Vec3{0, -std::cos(a), std::sin(a)} * shin;
        lowest = std::min(lowest, ankles[i].y);
    }
    // Brings the lower ankle to 0.03u above the floor whatever the legs do. Standing, with knees
    // at 0.1, that ankle comes out at about -0.009u, so the lift is about 0.039u. Without it, bent
    // knees would leave the figure hanging in the air.
    const float lift = -lowest + 0.03f * u;
    const Vec3 up{0, lift, 0};
    const Material boots = mat(kPaletteRowDim, 0.05f, 0.45f);
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? 1.0f : -1.0f;
        const Vec3 hip = Vec3{side * h.hips * u, hip_y, 0} + up;
        s.tube(hip, knees[i] + up, 0.055f * u * bulk, 0.045f * u * bulk, h.legs);
        // Of the bodies in humanoid_of only set 0 has both no hat and glowing eyes, so it alone
        // keeps the leg material down to the ankle. The foot is still drawn as a boot.
        s.tube(knees[i] + up, ankles[i] + up, 0.045f * u * bulk, 0.035f * u * bulk,
               h.hat == Hat::None && h.eye_row >= 0 ? h.legs : boots);
        s.ellipsoid(ankles[i] + up + Vec3{0, -0.005f * u, 0.04f * u},
                    {0.04f * u * bulk, 0.03f * u, 0.075f * u}, boots);
    }
    // Torso: leaned forward about the hips.
    const float lean = h.stoop + p.lean;
    // Already contains the lift, so points made by torso_point must not have it added again.
    const Vec3 hips = Vec3{0, hip_y, 0} + up;
    // Takes a height on the upright figure and a depth, and turns them about the hip line. With a
    // lean of 0.35 the chest, 0.21u above the hips, moves to 0.197u above and 0.072u in front of
    // them.
    auto torso_point = [&](float y, float z) {
        return hips + Vec3{0, std::cos(lean) * (y - hip_y) - std::sin(lean) * z,
                           std::sin(lean) * (y - hip_y) + std::cos(lean) * z};
    };
    const Vec3 chest = torso_point(0.68f * u, 0);
    s.ellipsoid(torso_point(0.53f * u, 0), {h.hips * u * 1.35f, 0.09f * u, 0.07f * u * bulk},
                h.legs);
    s.ellipsoid(chest, {h.shoulders * u * 0.95f, 0.15f * u, 0.085f * u * bulk}, h.body);
    if (h.coat) // long coat skirts down to the knees
        s.ellipsoid(torso_point(0.42f * u, -0.01f * u),
                    {h.hips * u * 1.6f, 0.17f * u, 0.08f * u * bulk}, h.body);
    if (h.sash)
        s.tube(torso_point(0.78f * u, 0.08f * u * bulk) + Vec3{h.shoulders * u * 0.8f, 0, 0},
               torso_point(0.55f * u, 0.08f * u * bulk) + Vec3{-h.hips * u, 0, 0}, 0.025f * u,
               0.025f * u, h.trim);
    s.ellipsoid(torso_point(0.51f * u, 0), {h.hips * u * 1.3f, 0.025f * u, 0.075f * u * bulk},
                mat(kPaletteRowEarth, 0.1f, 0.55f)); // belt
    if (h.grenades)
        for (int k = -1; k <= 1; ++k)
            s.sphere(torso_point(0.5f * u, 0.075f * u * bulk) + Vec3{float(k) * 0.06f * u, 0, 0},
                     0.025f * u, mat(kPaletteRowMoss, 0.2f, 0.8f));
    if (h.backpack)
        s.ellipsoid(torso_point(0.68f * u, -0.1f * u * bulk), {0.1f * u, 0.1f * u, 0.05f * u},
                    h.medkit ? mat(kPaletteRowGrey, 0.5f, 1.0f) : h.legs);
    if (h.medkit) { // a red cross on the pack
        const Vec3 c = torso_point(0.69f * u, -0.15f * u * bulk);
        s.ellipsoid(c, {0.07f * u, 0.02f * u, 0.012f * u}, mat(kPaletteRowRed, 0.4f, 1.0f));
        s.ellipsoid(c, {0.02f * u, 0.07f * u, 0.012f * u}, mat(kPaletteRowRed, 0.4f, 1.0f));
    }
    if (h.cape) {
        const Vec3 a = torso_point(shoulder_y, -0.06f * u) + Vec3{h.shoulders * u, 0, 0};
        const Vec3 c = torso_point(shoulder_y, -0.06f * u) + Vec3{-h.shoulders * u, 0, 0};
        // The hem trails further with the stride: it hangs 0.16u behind the body when the leg is
        // at 0, and 0.19u when the leg is at 0.5.
        const float flow = 0.08f * u + 0.06f * u * std::abs(p.leg[0]);
        const Material cloth = h.eye_row >= 0 ? mat(kPaletteRowPurple, 0.02f, 0.25f)
                                              : mat(kPaletteRowRed, 0.15f, 0.75f);
        // The upper corners follow the leaning torso, but the lower ones are plain positions near
        // the floor, so they need the lift added and the cloth hangs down to the same height in
        // any lean.
        s.quad(a, c, Vec3{-h.shoulders * u * 1.5f, 0.08f * u, -0.08f * u - flow} + up,
               Vec3{h.shoulders * u * 1.5f, 0.08f * u, -0.08f * u - flow} + up, cloth);
    }
    // Head.
    const float r = h.head * u;
    const Vec3 neck = torso_point(shoulder_y + 0.04f * u, 0.01f * u);
    // The tilt moves the head on an arc about the neck and does not turn the ball itself. In pain,
    // at -0.4, its centre goes from 0.35r in front of the neck to about 0.04r behind it.
    const Vec3 head =
        neck + Vec3{0, r * 1.1f * std::cos(p.head_tilt), r * 0.35f + r * std::sin(p.head_tilt)};
    s.tube(torso_point(shoulder_y - 0.02f * u, 0), neck, r * 0.5f, r * 0.45f, h.skin);
    s.sphere(head, r, h.skin);
    // Three outcomes: glowing eyes for the dark figures, small dark ones for bare faces, and none
    // where a visor or goggles already cover that place.
    if (h.eye_row >= 0) {
        for (int side = -1; side <= 1; side += 2)
            s.sphere(head + Vec3{float(side) * r * 0.38f, r * 0.1f, r * 0.85f}, r * 0.2f,
                     glowing(h.eye_row, 15));
    } else if (h.hat != Hat::Visor && h.hat != Hat::Goggles) {
        for (int side = -1; side <= 1; side += 2)
            s.sphere(head + Vec3{float(side) * r * 0.35f, r * 0.12f, r * 0.88f}, r * 0.14f,
                     mat(kPaletteRowDim, 0.0f, 0.2f));
    }
    if (h.tusks)
        for (int side = -1; side <= 1; side += 2)
            s.tube(head + Vec3{float(side) * r * 0.45f, -r * 0.45f, r * 0.7f},
                   head + Vec3{float(side) * r * 0.6f, r * 0.05f, r * 1.25f}, r * 0.16f, r * 0.05f,
                   mat(kPaletteRowTan, 0.5f, 1.0f));
    draw_hat(b, head, r);
    // Arms.
    Vec3 hands[2], shoulders[2], forearm_dirs[2];
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? 1.0f : -1.0f;
        // The sideways offset is added after the lean, as tipping about the hip line leaves x
        // alone.
        shoulders[i] = torso_point(shoulder_y - 0.03f * u, 0) + Vec3{side * h.shoulders * u, 0, 0};
        // Lean adds to the arm's pitch, so a stooped figure carries its hands further forward. Set
        // 5 standing has 0.35 + 0.35 = 0.7 for the upper arm and 1.6 for the forearm.
        const Vec3 upper = limb_dir(p.arm[i] + lean, p.out[i], side);
        const Vec3 elbow = shoulders[i] + upper * (0.17f * u);
        // Half the sideways angle, so that spread arms turn in again below the elbow.
        forearm_dirs[i] = limb_dir(p.arm[i] + lean + p.elbow[i], p.out[i] * 0.5f, side);
        hands[i] = elbow + forearm_dirs[i] * (0.16f * u);
        const float t = 0.04f * u * bulk;
        s.tube(shoulders[i], elbow, t, t * 0.85f, h.pads ? h.body : h.skin);
        s.tube(elbow, hands[i], t * 0.85f, t * 0.7f,
               h.arms == Arms::Claws || h.eye_row >= 0 ? h.skin : h.body);
        s.sphere(hands[i], t * 0.8f, h.skin);
        if (h.pads)
            s.ellipsoid(shoulders[i] + Vec3{side * 0.015f * u, 0.02f * u, 0},
                        {0.06f * u * bulk, 0.045f * u, 0.06f * u * bulk}, h.trim);
        if (h.spikes)
            s.tube(shoulders[i], shoulders[i] + Vec3{side * 0.08f * u, 0.1f * u, -0.02f * u},
                   0.025f * u, 0.005f * u,
                   h.eye_row >= 0 ? mat(kPaletteRowPurple, 0.1f, 0.5f) : h.trim);
    }
    // What the hands hold.
    const Vec3 aim = normalised({0, std::sin(p.aim), std::cos(p.aim)});
    switch (h.arms) {
    case Arms::Knife:
        draw_blade(b, hands[0], forearm_dirs[0], 0.12f, false);
        break;
    case Arms::Sabre:
        draw_blade(b, hands[0], forearm_dirs[0], 0.38f, true);
        break;
    case Arms::PistolAndSabre:
        // The pistol keeps to the aim even in a melee pose; the sabre follows the left forearm.
        draw_weapon(b, hands[0], aim, shoulders[0]);
        draw_blade(b, hands[1], forearm_dirs[1], 0.3f, true);
        break;
    case Arms::DisruptorAndBlade:
        draw_weapon(b, hands[0], p.strike ? forearm_dirs[0] : aim, shoulders[0]);
        draw_blade(b, hands[1], forearm_dirs[1], 0.34f, false);
        break;
    case Arms::Claws:
        // Three prongs a hand, fanned by shifting the forearm's direction sideways by a quarter.
        // The sum is not normalised, so the outer prongs come out slightly longer.
        for (int i = 0; i < 2; ++i)
            for (int k = -1; k <= 1; ++k)
                s.tube(hands[i],
                       hands[i] + (forearm_dirs[i] + Vec3{float(k) * 0.25f, 0, 0}) * (0.13f * u),
                       0.012f * u, 0.004f * u, mat(kPaletteRowSteel, 0.35f, 1.0f));
        break;
    case Arms::DrainingHands:
        for (int i = 0; i < 2; ++i) {
            // The hands glow in each action; the flash of a cast only adds a larger ball in front
            // of them.
            s.sphere(hands[i], 0.035f * u, glowing(kPaletteRowPurple, 13));
            for (int k = -1; k <= 1; ++k)
                s.tube(hands[i],
                       hands[i] + (forearm_dirs[i] + Vec3{float(k) * 0.3f, 0, 0}) * (0.09f * u),
                       0.01f * u, 0.003f * u, glowing(kPaletteRowPurple, 10));
            if (p.flash > 0)
                s.sphere(hands[i] + forearm_dirs[i] * (0.05f * u), 0.06f * u * p.flash,
                         glowing(kPaletteRowPurple, 15));
        }
        break;
    default:
        // In a melee pose a held weapon swings with the forearm. The shoulder weapons are
        // excepted, because they are not in the hand and would pitch about the shoulder by
        // themselves.
        draw_weapon(b, hands[0],
                    p.strike && h.arms != Arms::ShoulderCannon && h.arms != Arms::Rockets
                        ? forearm_dirs[0]
                        : aim,
                    shoulders[0]);
        break;
    }
    if (p.hurt)
        s.sphere(chest + Vec3{0, 0, 0.09f * u * bulk}, 0.05f * u, glowing(kPaletteRowRed, 14));
}

// Dark Roller: a sphere of black matter whose glowing seams turn as it rolls; its eye slit
// shows where it heads.
void draw_roller(SolidScene& s, float u, float roll, bool hurt, float flash) {
    // The centre is one radius above y = 0, so the ball rests on the floor.
    const float r = 0.45f * u;
    const Vec3 c{0, r, 0};
    s.sphere(c, r, mat(kPaletteRowPurple, 0.02f, 0.3f));
    for (int seam = 0; seam < 3; ++seam)
        for (int k = 0; k < 90; ++k) {
            // Ninety beads 4 degrees apart make one seam. The three seams are circles through both
            // ends of the x axis, 60 degrees from each other, and roll turns them all together.
            const float a = 2 * kPi * float(k) / 90;
            const float tilt = roll + float(seam) * kPi / 3;
            // A great circle turned about the rolling axis (x).
            const Vec3 q{r * std::cos(a) * 0.98f * (seam == 0 ? 1.0f : 0.6f),
                         r * std::sin(a) * std::cos(tilt), r * std::sin(a) * std::sin(tilt)};
            if (seam != 0) {
                // Seams 1 and 2 had x squeezed to 0.6, so their beads lie inside the ball. Scaling
                // each to 1.005r puts it back just above the surface in the same plane, which
                // changes only the spacing. The length cannot be 0, as x and the other two are
                // never all 0 at once.
                const float len = std::sqrt(dot(q, q));
                s.sphere(c + q * (r * 1.005f / len), 0.03f * u, glowing(kPaletteRowPurple, 11));
            } else {
                s.sphere(c + Vec3{q.x, q.y, q.z} * 1.0f, 0.03f * u, glowing(kPaletteRowPurple, 11));
            }
        }
    // The eye slit on its front.
    s.ellipsoid(c + Vec3{0, 0.1f * u, r * 0.93f}, {0.2f * u, 0.04f * u, 0.05f * u},
                glowing(kPaletteRowYellow, 14));
    // Horns and eye slit take no part in the roll, so the face keeps looking ahead while the seams
    // turn.
    for (int side = -1; side <= 1; side += 2)
        s.tube(c + Vec3{float(side) * 0.25f * u, 0.25f * u, r * 0.75f},
               c + Vec3{float(side) * 0.4f * u, 0.45f * u, r * 0.5f}, 0.04f * u, 0.01f * u,
               mat(kPaletteRowPurple, 0.1f, 0.5f));
    if (hurt) s.sphere(c + Vec3{0, 0, r}, 0.1f * u, glowing(kPaletteRowRed, 14));
    if (flash > 0)
        s.sphere(c + Vec3{0, 0.1f * u, r * 1.05f}, 0.12f * u * flash,
                 glowing(kPaletteRowYellow, 15));
}

// Dark Dragon: a winged body, long neck and tail; its breath is cold fire.
void draw_dragon(SolidScene& s, float u, float wing, float breath, bool hurt, float neck_dip) {
    const Material hide = mat(kPaletteRowPurple, 0.04f, 0.4f),
                   membrane = mat(kPaletteRowPurple, 0.08f, 0.55f);
    // The other parts are placed relative to this point, which hangs 0.45u above y = 0 with the
    // legs ending in the air.
    const Vec3 body{0, 0.45f * u, 0};
    s.ellipsoid(body, {0.12f * u, 0.11f * u, 0.25f * u}, hide);
    // Neck and head forward.
    const Vec3 head = body + Vec3{0, 0.12f * u - neck_dip * u, 0.42f * u};
    s.tube(body + Vec3{0, 0.04f * u, 0.2f * u}, head, 0.07f * u, 0.045f * u, hide);
    s.ellipsoid(head + Vec3{0, 0, 0.06f * u}, {0.06f * u, 0.05f * u, 0.1f * u}, hide);
    for (int side = -1; side <= 1; side += 2) {
        s.sphere(head + Vec3{float(side) * 0.04f * u, 0.03f * u, 0.1f * u}, 0.018f * u,
                 glowing(kPaletteRowAzure, 15));
        s.tube(head + Vec3{float(side) * 0.03f * u, 0.04f * u, 0},
               head + Vec3{float(side) * 0.06f * u, 0.12f * u, -0.08f * u}, 0.015f * u, 0.004f * u,
               mat(kPaletteRowTan, 0.3f, 0.9f));
    }
    // Tail behind, curling down.
    s.tube(body + Vec3{0, 0, -0.22f * u}, body + Vec3{0, -0.1f * u, -0.5f * u}, 0.06f * u,
           0.025f * u, hide);
    s.tube(body + Vec3{0, -0.1f * u, -0.5f * u}, body + Vec3{0, -0.25f * u, -0.62f * u}, 0.025f * u,
           0.006f * u, hide);
    // Wings: up and down strokes.
    for (int side = -1; side <= 1; side += 2) {
        const float sx = float(side);
        const Vec3 root = body + Vec3{sx * 0.08f * u, 0.06f * u, 0.05f * u};
        // wing runs from -1, the bottom of the stroke, to 1, the top. The elbow moves by 0.18u and
        // the tip by a further 0.25u, so at 1 the tip is 0.38u above the root and at -1 it is
        // 0.48u below.
        const Vec3 elbow = root + Vec3{sx * 0.32f * u, (0.18f * wing) * u, -0.02f * u};
        const Vec3 tip = elbow + Vec3{sx * 0.28f * u, (0.25f * wing - 0.05f) * u, -0.12f * u};
        s.tube(root, elbow, 0.025f * u, 0.018f * u, hide);
        s.tube(elbow, tip, 0.018f * u, 0.006f * u, hide);
        // Both membrane triangles end in the same rear corner and share the elbow, so the wing
        // stays closed at any stroke.
        s.triangle(root, elbow, root + Vec3{sx * 0.1f * u, -0.02f * u, -0.22f * u}, membrane);
        s.triangle(elbow, tip, root + Vec3{sx * 0.1f * u, -0.02f * u, -0.22f * u}, membrane);
    }
    // Two legs with talons tucked under.
    for (int side = -1; side <= 1; side += 2)
        s.tube(body + Vec3{float(side) * 0.07f * u, -0.06f * u, 0.02f * u},
               body + Vec3{float(side) * 0.08f * u, -0.2f * u, 0.08f * u}, 0.035f * u, 0.015f * u,
               hide);
    // Four balls that grow and fade as they leave the mouth: radii go from 0.03u to 0.09u, times
    // breath, while the glow value falls from 15 to 12.
    if (breath > 0)
        for (int k = 0; k < 4; ++k)
            s.sphere(head + Vec3{0, -0.02f * u * float(k), (0.18f + 0.09f * float(k)) * u},
                     (0.03f + 0.02f * float(k)) * u * breath, glowing(kPaletteRowAzure, 15 - k));
    if (hurt) s.sphere(body + Vec3{0, 0.05f * u, 0.2f * u}, 0.06f * u, glowing(kPaletteRowRed, 14));
}

// Frames of each state in a set, as the game's kind records read them (walk is 0..63).
struct FrameRange {
    // Pictures lie direction by direction, each with its phases in a row: phase k of direction d
    // is frame first + d * length + k.
    CreatureAction action;
    int first, length, directions;
};

// The one place where a set's frame numbers are decided; both the frame count and the drawing loop
// read it. A changed length must move the ranges after it, or they will overwrite each other.
std::vector<FrameRange> frame_ranges(int set) {
    // Start frames and lengths that differ between sets. A length of 0 means the set has no such
    // attack and its start frame is ignored.
    struct Layout {
        int ranged, ranged_length, melee, melee_length, dying, stand, pain;
    };
    // Walk fills 0 to 63, then two ranged frames in eight directions fill 64 to 79, dying 80 to
    // 87, stand 88 to 95 and pain 96 to 103.
    Layout l{64, 2, 0, 0, 80, 88, 96};
    switch (set) {
    case 0:
    case 11:
    case 12:
    case 18:
        // Three melee frames in eight directions take 80 to 103, which moves dying to 104, stand
        // to 112 and pain to 120, for 128 frames in all.
        l = {64, 2, 80, 3, 104, 112, 120};
        break;
    case 1:
    case 3:
        l = {64, 4, 96, 4, 128, 136, 144};
        break;
    case 2:
        l = {64, 2, 80, 4, 112, 120, 128};
        break;
    case 5:
        l = {0, 0, 64, 3, 88, 96, 104};
        break;
    case 6:
        // Ranged and stand both cover 96 to 103 here. Ranged is added to the list after stand, so
        // make_monster_sprites draws it last and the shooting pose is what stays in those frames.
        l = {96, 1, 64, 3, 88, 96, 104};
        break;
    case 7:
        l = {80, 2, 64, 2, 96, 104, 112};
        break;
    case 17:
        l = {0, 0, 64, 6, 112, 120, 128};
        break;
    default:
        break;
    }
    // Later entries win where ranges overlap, so the order of this list matters. Dying is the only
    // one with a single direction.
    std::vector<FrameRange> r = {{CreatureAction::Walk, 0, 8, 8},
                                 {CreatureAction::Stand, l.stand, 1, 8},
                                 {CreatureAction::Pain, l.pain, 1, 8},
                                 {CreatureAction::Dying, l.dying, 8, 1}};
    if (l.ranged_length) r.push_back({CreatureAction::Ranged, l.ranged, l.ranged_length, 8});
    if (l.melee_length) r.push_back({CreatureAction::Melee, l.melee, l.melee_length, 8});
    return r;
}

// Draws one frame into a scene sized for the set, at body scale `scale` pixels a unit.
std::vector<uint8_t> render(int set, CreatureAction action, float yaw, int phase, int phases, int w,
                            int h, float scale, bool portrait) {
    SolidView view;
    view.yaw = yaw;
    view.centre_x = float(w) / 2;
    // The floor is one pixel above the bottom edge of a sprite, or 4 percent of the height in a
    // portrait: row 192 of 200.
    view.ground = float(h) - (portrait ? float(h) * 0.04f : 1.0f);
    view.scale = scale;
    const SpriteSize size = creature_sprite_size(set);
    // Reaches 1 at phase 4 and runs on to 1.75 at phase 7. The uses below clamp it or switch to a
    // fixed pose, so the fall is over halfway through the eight frames.
    const float dying_t = action == CreatureAction::Dying ? float(phase) / 4.0f : 0;
    if (set == 3) { // the roller
        // Taken from the frame's width, so a change in creature_sprite_size resizes the ball as
        // well; humanoids have a height of their own.
        const float u = float(size.width) * 0.85f;
        if (action == CreatureAction::Dying) {
            // It cracks and sinks into a puddle of darkness.
            view.roll = 0;
            SolidScene s(w, h, view);
            // At 1 the ball has become a puddle: half-height down from 0.45u to 0.09u, half-width
            // up to 0.63u.
            const float k = std::min(1.0f, dying_t);
            s.ellipsoid({0, 0.45f * u * (1 - 0.85f * k), 0},
                        {0.45f * u * (1 + 0.4f * k), 0.45f * u * (1 - 0.8f * k), 0.45f * u},
                        mat(kPaletteRowPurple, 0.02f, 0.3f));
            // The eye fades from 15 to 5 over phases 0 to 5 and is then gone; the limit also keeps
            // the glow value from running below zero.
            if (phase < 6)
                s.sphere({0, 0.45f * u * (1 - 0.8f * k) + 0.1f * u, 0.3f * u}, 0.06f * u,
                         glowing(kPaletteRowYellow, 15 - 2 * phase));
            return s.pixels(true, portrait);
        }
        SolidScene s(w, h, view);
        // An eighth of a turn each frame, so the eight walking frames make one full roll and loop.
        // Ranged and melee share one glow that grows from 0.5 to 1.
        draw_roller(s, u, action == CreatureAction::Walk ? float(phase) * kPi / 4 : 0,
                    action == CreatureAction::Pain,
                    action == CreatureAction::Ranged || action == CreatureAction::Melee
                        ? 0.5f + 0.5f * float(phase) / float(std::max(1, phases - 1))
                        : 0);
        return s.pixels(true, portrait);
    }
    if (set == 2) { // the dragon
        // The scale goes into u, and view.scale becomes 1, so the ground below can be worked out
        // in pixels from u. In a sprite u is 121.6: the ground is at 75.4 in flight, 119 at dying
        // phase 2 and 250 from phase 4 on, a fall that gathers speed.
        const float u = float(size.width) * 0.95f * scale;
        view.scale = 1;
        // It flies in the top of its frame; dying, it drops to the floor at the bottom.
        view.ground = portrait
                          ? float(h) * 0.75f
                          : 0.62f * u + (float(h) - 0.62f * u) * std::min(1.0f, dying_t * dying_t);
        if (action == CreatureAction::Dying) view.roll = std::min(1.0f, dying_t) * 0.5f;
        SolidScene s(w, h, view);
        // Eight walking frames make one full wing beat. Dying holds the wings low and the other
        // actions hold them half raised.
        const float wing = action == CreatureAction::Walk    ? std::sin(float(phase) * kPi / 4)
                           : action == CreatureAction::Dying ? -0.6f
                                                             : 0.5f;
        // The two ranged frames breathe at 0.6 and 1. Melee lowers the head by 0.1u more with each
        // frame.
        draw_dragon(s, u, wing, action == CreatureAction::Ranged ? 0.6f + 0.4f * float(phase) : 0,
                    action == CreatureAction::Pain,
                    action == CreatureAction::Melee ? 0.1f * float(phase) : 0);
        return s.pixels(true, portrait);
    }
    Humanoid body = humanoid_of(set);
    Pose pose = pose_of(action, phase, phases, body);
    if (action == CreatureAction::Dying) {
        // Knees give way, then it falls on its back and lies still.
        const float k = std::min(1.0f, dying_t);
        // Only the first two frames show the red wound.
        pose.hurt = phase < 2;
        if (phase < 4) {
            // k is 0, 0.25, 0.5 and 0.75 in these frames, so the knees reach 0.9 and the body tips
            // back by 0.375 before the cut to the lying pose.
            pose.knee[0] = pose.knee[1] = 1.2f * k;
            pose.leg[0] = pose.leg[1] = 0.6f * k;
            pose.arm[0] = pose.arm[1] = 0.3f + 1.2f * k;
            pose.out[0] = pose.out[1] = 0.5f * k;
            view.pitch = -0.5f * k;
        } else {
            // Nothing from here on depends on the phase, so frames 4 to 7 are the same picture of
            // the body at rest.
            pose.knee[0] = 0.5f, pose.knee[1] = 0.1f, pose.leg[0] = 0.3f, pose.leg[1] = 0;
            pose.arm[0] = 2.4f, pose.arm[1] = 0.5f, pose.out[0] = pose.out[1] = 0.7f;
            pose.elbow[0] = pose.elbow[1] = 0.2f;
            // Just short of a quarter turn (1.571), which lays the upright model flat.
            view.pitch = -1.52f;
            // Lying down, the torso's thickness points at the floor, so the ground line is raised
            // by about half of it: 0.09 * 86 * 0.8, some 6 pixels, for set 0. Otherwise the back
            // would sink below the frame.
            view.ground = float(h) - 1.0f - 0.09f * body.height * body.bulk * scale;
        }
    }
    SolidScene s(w, h, view);
    draw_humanoid(s, body, pose);
    return s.pixels(true, portrait);
}

} // namespace

// Frame size in pixels for a set, shared by the sprite file, the single frames and the portrait
// scale. Nothing checks that a body fits, so a taller Humanoid needs a look here; for the dragon
// and the roller the width also sets the size of the model.
SpriteSize creature_sprite_size(int set) {
    switch (set) {
    case 0:
        return {64, 136};
    case 1:
        return {80, 136};
    case 2:
        return {128, 250}; // a flier: its anchor lifts the frame's bottom to the floor
    case 3:
        return {80, 120};
    case 4:
    case 5:
    case 6:
        return {80, 110};
    case 7:
        return {80, 105};
    default:
        return {72, 102};
    }
}

// Draws a single picture at the set's own size and at scale 1. Facing counts in eighths of a turn:
// 0 gives a yaw of pi, 2 half of that, 4 gives 0.
std::vector<uint8_t> creature_frame(int set, CreatureAction action, int facing, int phase,
                                    int phases) {
    const SpriteSize size = creature_sprite_size(set);
    // Direction 0 shows the back, 2 the model facing screen right, 4 its face.
    const float yaw = kPi - float(facing) * kPi / 4;
    return render(set, action, yaw, phase, phases, size.width, size.height, 1.0f, false);
}

// Fits a standing figure into a picture of any size, by scaling the model and not the finished
// pixels.
std::vector<uint8_t> creature_portrait(int set, int width, int height) {
    const SpriteSize size = creature_sprite_size(set);
    // The extra 15 percent for humanoids leaves room for crests, hats and horns above the head.
    const float model_height = set == 2   ? float(size.height) * 0.6f
                               : set == 3 ? float(size.height) * 0.85f
                                          : humanoid_of(set).height * 1.15f;
    // The tighter of height and width decides. For set 0 in a picture of 100 by 200, the height
    // would allow 180 / 98.9 = 1.82 but the width only 100 / 64 = 1.56, so 1.56 is used. The
    // dragon is fitted by width alone, because of its wings.
    const float scale = set == 2 ? float(width) / (float(size.width) * 1.2f)
                                 : std::min(float(height) * 0.9f / model_height,
                                            float(width) * 0.8f / (float(size.width) * 0.8f));
    // Turned a little toward the left, at the ready.
    return render(set, CreatureAction::Stand, 0.45f, 0, 1, width, height, scale, true);
}

// Several enemies may share a set: 0 and 1 both use 13.
int creature_set_of_enemy(int enemy) {
    static const int kSets[21] = {13, 13, 12, 8, 9, 10, 11, 19, 17, 14, 15,
                                  16, 18, 4,  5, 6, 7,  0,  3,  2,  1};
    // Numbers outside the table take the nearest end, so -1 gives set 13 and 50 gives set 1.
    return kSets[std::clamp(enemy, 0, 20)];
}

// The end of the furthest range, not the sum of the lengths, since ranges may overlap. For set 0
// pain ends last, at 120 + 8 = 128.
int monster_frame_count(int set) {
    int last = 0;
    for (const FrameRange& r : frame_ranges(set))
        last = std::max(last, r.first + r.length * r.directions);
    return last;
}

// Renders the full sheet of a set and packs it. Each frame is drawn from scratch, so the ranges
// may come in any order except where they overlap.
Bytes make_monster_sprites(int set) {
    const SpriteSize size = creature_sprite_size(set);
    const int frames = monster_frame_count(set);
    // Each frame starts as a blank picture of the right size, so a number that no range covers
    // would still be a valid frame.
    std::vector<std::vector<uint8_t>> out(
        size_t(frames), std::vector<uint8_t>(size_t(size.width * size.height), 0));
    for (const FrameRange& r : frame_ranges(set))
        for (int d = 0; d < r.directions; ++d)
            for (int k = 0; k < r.length; ++k)
                out[size_t(r.first + d * r.length + k)] =
                    creature_frame(set, r.action, r.directions == 1 ? 3 : d, k, r.length);
    return make_lif_sprite(size.width, size.height, out);
}

} // namespace forge
