/*
 * Turns the text form of a deck into a DeckSource, one line at a time. parse_deck_source cuts off
 * the comment, splits the line into words and hands them to a LineReader; the first word picks the
 * branch that reads the rest. Some lines build on earlier ones: light block and motion lines look
 * up a room already read, and 'do' lines join the script opened last. Room names in links,
 * triggers and operands stay plain text here, so they may name rooms that come later. A fault ends
 * the parse with an exception.
 */
#include "tools/forge/deck_source.h"

#include <sstream>
#include <stdexcept>

namespace forge {

namespace {

// words[0] is the line's keyword, which is why next starts at 1 and why word() can quote it in its
// message; a reader therefore needs at least one word. The file name is held by reference and must
// outlive the reader.
struct LineReader {
    const std::string& file;
    int line;
    std::vector<std::string> words;
    size_t next = 1;

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
    }
    bool more() const { return next < words.size(); }
    const std::string& word() {
        if (!more()) fail("'" + words[0] + "' needs more values");
        return words[next++];
    }
    // Base 0 lets stol take decimal, hex and octal: 0x80 gives 128 and 010 gives 8. A failed
    // conversion sets used to 0 and a half-read word such as 12ab leaves it at 2, so the length
    // check rejects both.
    int number() {
        const std::string& w = word();
        size_t used = 0;
        long v = 0;
        try {
            v = std::stol(w, &used, 0);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != w.size()) fail("'" + w + "' is not a number");
        return int(v);
    }
    // Keeps the low eight bits, so -1 becomes 255.
    uint8_t byte() { return uint8_t(number()); }
};

// The first room of that name wins. The reference points into deck.rooms and holds only until
// another room is added.
DeckRoom& find_room(DeckSource& deck, LineReader& in) {
    const std::string& name = in.word();
    for (DeckRoom& room : deck.rooms)
        if (room.name == name) return room;
    in.fail("no room '" + name + "'");
}

void parse_room(DeckSource& deck, LineReader& in) {
    DeckRoom room;
    room.name = in.word();
    while (in.more()) {
        const std::string key = in.word();
        // Takes the rest of the line, so poly has to be the last key: a key after it would be read
        // as a coordinate and fail. An odd count of values fails on the missing y.
        if (key == "poly") {
            while (in.more()) {
                int x = in.number();
                room.polygon.push_back({x, in.number()});
            }
        } else if (key == "floor")
            room.floor = in.number();
        else if (key == "ceiling")
            room.ceiling = in.number();
        else if (key == "light")
            room.light = in.number();
        else if (key == "type")
            room.room_type = in.number();
        else if (key == "floortex")
            room.floor_texture = in.number();
        else if (key == "ceiltex")
            room.ceiling_texture = in.number();
        else if (key == "walltex")
            room.wall_texture = in.number();
        else if (key == "uppertex")
            room.upper_texture = in.number();
        else if (key == "solidtex")
            room.solid_texture = in.number();
        else if (key == "health")
            room.health_change = in.number();
        else if (key == "scroll") {
            room.floor_scroll_u = in.byte();
            room.floor_scroll_v = in.byte();
        } else if (key == "link")
            room.linked = in.word();
        else if (key == "child")
            room.children.push_back(in.word());
        else if (key == "animated")
            room.animated = true;
        else if (key == "second")
            room.second_level = true;
        else
            in.fail("unknown room key '" + key + "'");
    }
    // Also catches a room line without any poly.
    if (room.polygon.size() < 3) in.fail("room '" + room.name + "' needs three corners");
    deck.rooms.push_back(std::move(room));
}

// Eight values by position; the order of these statements is the order in the text.
SectorMotion parse_motion(LineReader& in) {
    SectorMotion m{};
    m.a = int16_t(in.number());
    m.b = int16_t(in.number());
    m.delay = in.byte();
    m.reload = in.byte();
    m.mode = in.byte();
    m.repeat = in.byte();
    m.speed = in.byte();
    m.phase = in.byte();
    return m;
}

} // namespace

DeckSource parse_deck_source(const std::string& text, const std::string& file_name) {
    DeckSource deck;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        // The cut comes after the count, so comment lines still number the lines below them.
        if (size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream split(raw);
        LineReader in{file_name, number, {}};
        for (std::string w; split >> w;) in.words.push_back(w);
        if (in.words.empty()) continue;
        const std::string& what = in.words[0];
        if (what == "deck")
            deck.path = in.word();
        else if (what == "also")
            deck.also.push_back(in.word());
        else if (what == "start") {
            deck.start_x = in.number();
            deck.start_y = in.number();
            deck.start_direction = in.number();
        } else if (what == "spare")
            deck.spare_records = in.number();
        else if (what == "room")
            parse_room(deck, in);
        else if (what == "lightblock") {
            DeckRoom& room = find_room(deck, in);
            SectorLight& l = room.light_block;
            // This list, not the struct's layout, sets the order in which the eight bytes are
            // read.
            for (uint8_t* field :
                 {&l.mode, &l.repeat, &l.current, &l.a, &l.b, &l.c, &l.delay, &l.reload})
                *field = in.byte();
            room.has_light_block = room.animated = true;
        } else if (what == "floormotion" || what == "ceilmotion") {
            DeckRoom& room = find_room(deck, in);
            (what == "floormotion" ? room.floor_motion : room.ceiling_motion) = parse_motion(in);
            room.animated = true;
        } else if (what == "script") {
            // Opens a script with no commands; the 'do' lines that follow append to it until the
            // next 'script' line.
            deck.scripts.push_back({in.word(), {}});
        } else if (what == "do") {
            if (deck.scripts.empty()) in.fail("'do' outside a script");
            DeckCommand command;
            command.opcode = in.number();
            while (in.more()) command.operands.push_back(in.word());
            deck.scripts.back().commands.push_back(std::move(command));
        } else if (what == "trigger") {
            DeckTrigger t;
            t.room_a = in.word();
            t.room_b = in.word();
            t.script = in.word();
            // Testing more() first keeps the word optional; a fourth word other than 'once' leaves
            // the flag false.
            t.once = in.more() && in.word() == "once";
            deck.triggers.push_back(t);
        } else if (what == "impassable") {
            std::string a = in.word();
            deck.impassable.push_back({a, in.word()});
        } else if (what == "thing") {
            DeckThing t;
            t.kind = in.number();
            t.x = in.number();
            t.y = in.number();
            // The last three values are optional but positional: a speed can only follow a
            // heading, and a spawn only a speed.
            if (in.more()) t.heading = in.number();
            if (in.more()) t.speed = in.number();
            if (in.more()) t.spawn = in.number();
            deck.things.push_back(t);
        } else {
            in.fail("unknown line '" + what + "'");
        }
    }
    // Checked after the loop, so the 'deck' line may stand anywhere in the text.
    if (deck.path.empty()) throw std::runtime_error(file_name + ": no 'deck' line");
    return deck;
}

} // namespace forge
