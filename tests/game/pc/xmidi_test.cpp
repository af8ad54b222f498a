#include <gtest/gtest.h>

#include "game/pc/xmidi.h"
#include "tests/game/pc/sound_images.h"

namespace {

using pc::MidiEvent;
using sound_images::Bytes;

// Program 48 on channel 0; a note of 30 intervals; 10 later a channel volume and a loop
// controller (the format's own, not passed on); a note on channel 9 lasting 200 (two-byte
// duration); at 30 the first key again, at the moment the first note ends; a zero-length
// note; the end of the track at 30 + 138.
const Bytes kEvents = {
    0xC0, 48,                     // t 0: program
    0x90, 60,   100,  30,         // t 0: note, 30 long
    10,                           // delay 10
    0xB0, 7,    90,               // t 10: channel volume
    0xB0, 116,  2,                // t 10: a loop start: dropped
    0x99, 36,   80,   0x81, 0x48, // t 10: drum note, 200 long
    0x0A, 0x0A,                   // delay 20 in two bytes
    0x90, 60,   90,   5,          // t 30: same key as the first note ends
    0x91, 64,   70,   0,          // t 30: zero length
    0xF0, 2,    0x7E, 0xF7,       // a system-exclusive message: skipped
    0x7F, 0x0B,                   // delay 138
    0xFF, 0x2F, 0,                // t 168: end of track
    0x90, 1,    1,    1,          // after the end: never read
};

TEST(Xmidi, NotesBecomeOnAndOffEventsInPlayingOrder) {
    const Bytes image = sound_images::xmidi({kEvents});
    pc::XmidiSequence s;
    ASSERT_TRUE(pc::read_xmidi(image.data(), uint32_t(image.size()), 0, &s));
    const std::vector<MidiEvent> expected = {
        {0, 0xC0, 48, 0},  {0, 0x90, 60, 100}, {10, 0xB0, 7, 90},  {10, 0x99, 36, 80},
        {30, 0x80, 60, 0}, {30, 0x90, 60, 90}, {30, 0x91, 64, 70}, {30, 0x81, 64, 0},
        {35, 0x80, 60, 0}, {210, 0x89, 36, 0},
    };
    EXPECT_EQ(s.events, expected);
    EXPECT_EQ(s.length, 210u) << "the last note outlasts the end of the track";
    ASSERT_EQ(s.timbres.size(), 1u);
    EXPECT_EQ(s.timbres[0], (std::pair<uint8_t, uint8_t>{48, 0}));
}

TEST(Xmidi, PicksTheSequenceByNumberAndReadsALoneForm) {
    const Bytes second = {0x92, 70, 60, 12, 0xFF, 0x2F, 0};
    const Bytes image = sound_images::xmidi({kEvents, second});
    pc::XmidiSequence s;
    ASSERT_TRUE(pc::read_xmidi(image.data(), uint32_t(image.size()), 1, &s));
    EXPECT_EQ(s.events, (std::vector<MidiEvent>{{0, 0x92, 70, 60}, {12, 0x82, 70, 0}}));
    EXPECT_EQ(s.length, 12u);
    EXPECT_FALSE(pc::read_xmidi(image.data(), uint32_t(image.size()), 2, &s));
    EXPECT_FALSE(pc::read_xmidi(image.data(), uint32_t(image.size()), -1, &s));

    const Bytes lone = sound_images::form("FORM", "XMID", sound_images::chunk("EVNT", second));
    ASSERT_TRUE(pc::read_xmidi(lone.data(), uint32_t(lone.size()), 0, &s));
    EXPECT_EQ(s.length, 12u);
    EXPECT_FALSE(pc::read_xmidi(lone.data(), uint32_t(lone.size()), 1, &s));
}

TEST(Xmidi, RefusesMalformedImages) {
    using sound_images::chunk;
    using sound_images::form;
    const Bytes good = sound_images::xmidi({kEvents});
    struct Case {
        const char* what;
        Bytes image;
    } cases[] = {
        {"empty", {}},
        {"cut short", Bytes(good.begin(), good.end() - 9)},
        {"a note without its duration", sound_images::xmidi({{0x90, 60, 100}})},
        {"a duration that never ends",
         sound_images::xmidi({{0x90, 60, 100, 0x81, 0x81, 0x81, 0x81}})},
        {"a data byte with the top bit", sound_images::xmidi({{0xB0, 0x87, 1}})},
        {"a status the format has not", sound_images::xmidi({{0xF4}})},
        {"a meta event longer than the track", sound_images::xmidi({{0xFF, 0x01, 9, 'a'}})},
        {"a sequence without events", form("FORM", "XMID", chunk("TIMB", {0, 0}))},
        {"more timbres than the chunk holds",
         form("FORM", "XMID",
              sound_images::join({chunk("TIMB", {5, 0, 1, 0}), chunk("EVNT", {})}))},
        {"a directory without its catalogue", form("FORM", "XDIR", chunk("INFO", {1, 0}))},
        {"a directory without INFO",
         sound_images::join({form("FORM", "XDIR", {}), form("CAT ", "XMID", {})})},
        {"not XMIDI", form("FORM", "ILBM", {})},
    };
    for (const Case& c : cases) {
        pc::XmidiSequence s;
        EXPECT_FALSE(pc::read_xmidi(c.image.data(), uint32_t(c.image.size()), 0, &s)) << c.what;
    }
    // A chunk that claims more than the file holds.
    Bytes overrun = good;
    overrun[4] = 0x7F;
    pc::XmidiSequence s;
    EXPECT_FALSE(pc::read_xmidi(overrun.data(), uint32_t(overrun.size()), 0, &s));
}

} // namespace
