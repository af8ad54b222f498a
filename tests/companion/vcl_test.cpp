// The component layer on its own: activation, handlers, paths, pictures and real audio
// decoding through SDL's silent driver.
#include <QElapsedTimer>
#include <QImage>
#include <SDL.h>
#include <lame/lame.h>
#include <stdexcept>

#include "companion/vcl/audio_decoder.h"
#include "companion/vcl/bit_btn.h"
#include "companion/vcl/errors.h"
#include "companion/vcl/form.h"
#include "companion/vcl/image.h"
#include "companion/vcl/media_player.h"
#include "companion/vcl/picture.h"
#include "companion_fixture.h"

namespace {

class CountingForm : public vcl::TForm {
  public:
    using TForm::TForm;
    // Goes up once for each FormActivate call, so a test can tell a repeated activation from a
    // single one.
    int activations = 0;

  protected:
    void FormActivate() override { ++activations; }
};

// Builds a mono 16-bit PCM WAV in memory: a 44-byte header, then two bytes a frame.
std::string WavBytes(int rate, int frames) {
    std::string b;
    // Shifting the value out low byte first gives WAV's little-endian order whatever the host's
    // own order is.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b += char(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) { b += char(v), b += char(v >> 8); };
    b += "RIFF";
    // The RIFF size leaves out its own 8-byte head: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data head make 36. For 2205 frames the field holds 36 + 4410 = 4446.
    u32(36 + uint32_t(frames) * 2);
    b += "WAVEfmt ";
    // In order: chunk length, PCM format, one channel, frame rate, bytes a second, bytes a frame,
    // bits a sample. The rate is doubled because a mono frame is two bytes.
    u32(16), u16(1), u16(1), u32(uint32_t(rate)), u32(uint32_t(rate) * 2), u16(2), u16(16);
    b += "data";
    u32(uint32_t(frames) * 2);
    // A square wave of 64 frames a period, 32 high and 32 low.
    for (int i = 0; i < frames; ++i) u16(uint16_t(i % 64 < 32 ? 8000 : -8000));
    return b;
}

std::string Mp3Bytes(int rate, int frames) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_init_params(lame);
    std::vector<short> pcm(size_t(frames), 0);
    // LAME asks for 1.25 times the samples plus 7200 bytes at worst; this is more for any length,
    // 96392 against 62325 for 44100 frames.
    std::vector<unsigned char> out(size_t(frames) * 2 + 8192);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, out.data(), int(out.size()));
    // The encoder holds back its last frames until flushed. They go straight behind the first
    // part, so that `out` is one whole stream whose first frame can be rewritten in place.
    n += lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
    // The tag frame at the start tells the decoder the true length.
    lame_get_lametag_frame(lame, out.data(), out.size());
    lame_close(lame);
    return std::string(reinterpret_cast<char*>(out.data()), size_t(n));
}

} // namespace

using Layer = CompanionTest;

TEST_F(Layer, FormActivateFiresOnShowAndWhenAModalWindowItOpenedCloses) {
    CountingForm main_form;
    main_form.setWindowTitle("main");
    main_form.Show();
    EXPECT_EQ(main_form.activations, 1);
    CountingForm dialog(&main_form);
    dialog.setWindowTitle("dialog");
    // Queued before ShowModal blocks, this runs inside the dialog's own event loop; without it
    // nothing would close the dialog and the test would hang.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(vcl::TForm::ActiveForm(), &dialog);
        dialog.Close();
    });
    dialog.ShowModal();
    EXPECT_EQ(dialog.activations, 1);
    EXPECT_EQ(main_form.activations, 2);
    EXPECT_EQ(vcl::TForm::ActiveForm(), &main_form);
}

TEST_F(Layer, AnExceptionInAHandlerEndsItAndIsShown) {
    vcl::TBitBtn button(nullptr);
    bool after_throw = false;
    button.OnClick = [&] {
        throw vcl::EFOpenError("Cannot open file X.BMP");
        after_throw = true;
    };
    button.click();
    // The second click shows that the first exception did not escape and that the handler still
    // runs, hence two messages.
    button.click();
    EXPECT_FALSE(after_throw);
    ASSERT_EQ(messages_.shown.size(), 2u);
    // The shown text has gained a full stop that the exception's text lacks.
    EXPECT_EQ(messages_.shown[0].text, "Cannot open file X.BMP.");
    EXPECT_EQ(messages_.shown[0].kind, vcl::TMsgDlgType::mtError);
}

TEST_F(Layer, PathsFollowTheProgramDirectoryWhateverTheCase) {
    WriteFile("BITMAPS/SHIPS/Eradic.bmp");
    // The file on disk decides the spelling of the result, not the caller.
    EXPECT_EQ(vcl::ProgramPath("bitmaps\\ships\\ERADIC.BMP"), Dir() + "BITMAPS/SHIPS/Eradic.bmp");
    EXPECT_EQ(vcl::ProgramPath("\\SPAM\\x.zul"), Dir() + "SPAM/x.zul");
    EXPECT_TRUE(vcl::FileExists(Dir() + "bitmaps\\ships\\eradic.BMP"));
    // A directory does not count as a file, even when its name matches exactly.
    EXPECT_FALSE(vcl::FileExists(Dir() + "BITMAPS"));
    const std::string deep = Dir() + std::string(300, 'd') + "/vant";
    EXPECT_EQ(vcl::HostPath(deep), deep); // no length limit
}

TEST_F(Layer, PicturesTakeTheirBottomLeftColourAsTransparent) {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    img.setPixel(1, 1, qRgb(10, 20, 30));
    ASSERT_TRUE(img.save(QString::fromStdString(Dir() + "p.bmp"), "BMP"));
    QImage shown = vcl::WithBottomLeftTransparency(vcl::LoadPicture(Dir() + "p.bmp"))
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32);
    // QImage counts rows from the top, so the bottom left of a 4 x 3 picture is (0, 2). The far
    // corner has the same colour and must vanish too, while the odd pixel stays opaque.
    EXPECT_EQ(qAlpha(shown.pixel(0, 2)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(3, 0)), 0);
    EXPECT_EQ(shown.pixel(1, 1), qRgba(10, 20, 30, 255));
    vcl::TImage image(nullptr);
    EXPECT_THROW(image.LoadFromFile(Dir() + "none.bmp"), vcl::EFOpenError);
}

TEST(AudioDecoder, WavAndMp3ComeOutAtTheMixRate) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/quorhub_audio_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/a.wav", std::ios::binary) << WavBytes(22050, 22050);
    std::ofstream(dir + "/a.mp3", std::ios::binary) << Mp3Bytes(44100, 44100);
    std::ofstream(dir + "/bad.mp3", std::ios::binary) << "not a sound";
    const vcl::PcmSamples wav = vcl::DecodeAudioFile(dir + "/a.wav");
    // One second at 22050 Hz must become 44100 frames. The vector counts the samples of all
    // channels, hence the division; the 64 frames of slack are about 1.5 ms.
    EXPECT_NEAR(double(wav.size()) / vcl::kMixChannels, 44100.0, 64.0);
    const vcl::PcmSamples mp3 = vcl::DecodeAudioFile(dir + "/a.mp3");
    EXPECT_NEAR(double(mp3.size()) / vcl::kMixChannels, 44100.0, 64.0);
    EXPECT_THROW(vcl::DecodeAudioFile(dir + "/bad.mp3"), vcl::EMCIDeviceError);
    EXPECT_THROW(vcl::DecodeAudioFile(dir + "/none.wav"), vcl::EMCIDeviceError);
    std::filesystem::remove_all(dir);
}

TEST(MediaPlayer, PlaysToTheEndNotifiesAndPlaysAgainFromTheStart) {
    char pattern[] = "/tmp/quorhub_audio_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/short.wav", std::ios::binary) << WavBytes(44100, 2205); // 50 ms
    vcl::TMediaPlayer player(nullptr);
    EXPECT_THROW(player.Play(), vcl::EMCIDeviceError); // not open
    int notified = 0;
    player.OnNotify = [&] { ++notified; };
    player.SetFileName(dir + "/short.wav");
    player.Open();
    EXPECT_EQ(player.Length(), 50u);
    EXPECT_EQ(player.Position(), 0u);
    player.Play();
    // The sound lasts 50 ms; the three-second limit makes a lost notification a failure, not an
    // endless wait.
    QElapsedTimer waited;
    waited.start();
    while (notified == 0 && waited.elapsed() < 3000) QApplication::processEvents();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(player.Position(), player.Length());
    player.Play();
    EXPECT_LT(player.Position(), player.Length());
    player.Stop();
    const uint32_t paused = player.Position();
    // Long enough for a sound still playing to move well on, as it is only 50 ms long.
    SDL_Delay(30);
    EXPECT_EQ(player.Position(), paused);
    player.Close();
    EXPECT_THROW(player.Position(), vcl::EMCIDeviceError);
    std::filesystem::remove_all(dir);
}
