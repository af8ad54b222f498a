#include <gtest/gtest.h>

#include "game/pc/sdl/sdl_backend.h"

namespace {

// The window leaves an OpenGL that rasterises on the processor for SDL's own software
// renderer, which costs far less for one scaled picture.
TEST(SdlWindow, SoftwareOpenGlIsToldFromAGraphicsCard) {
    struct Case {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc::is_software_opengl(c.renderer), c.software)
            << (c.renderer ? c.renderer : "none");
}

} // namespace
