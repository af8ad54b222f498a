/*
 * Plays a sound file through a media player and tells the user once about each failure.
 * PlaySoundFile returns true only when both Open and Play succeed; its failing paths close the
 * player and go through TellOnce, whose memory g_told is shared by all players until
 * ForgetToldSounds empties it.
 */
#include "companion/hub_sounds.h"

#include <set>

#include "companion/vcl/errors.h"
#include "companion/vcl/message_box.h"
#include "companion/vcl/paths.h"

namespace quorhub {
namespace {

std::set<std::string> g_told;
// Without a sound device every file fails alike: that is told once, not once per file.
constexpr const char* kNoDevice = "";

void TellOnce(const std::string& key, const std::string& text) {
    if (!g_told.insert(key).second) return;
    vcl::ShowMessage(text, vcl::TMsgDlgType::mtWarning);
}

} // namespace

bool PlaySoundFile(vcl::TMediaPlayer& player, const std::string& path) {
    player.SetFileName(path);
    const std::string goes_on = " The companion goes on without it.";
    if (!vcl::FileExists(path)) {
        // Closed so that code testing IsOpen, as the menu music does, finds nothing to pause or
        // resume.
        player.Close();
        TellOnce(path, "The sound file " + path + " is missing." + goes_on);
        return false;
    }
    try {
        player.Open();
        player.Play();
        return true;
    } catch (const vcl::ENoSoundDevice&) {
        TellOnce(kNoDevice, "There is no sound device: the companion goes on silent.");
    } catch (const vcl::EMCIDeviceError& error) {
        TellOnce(path,
                 "The sound file " + path + " cannot be played: " + error.what() + "." + goes_on);
    }
    player.Close();
    return false;
}

void ForgetToldSounds() {
    g_told.clear();
}

} // namespace quorhub
