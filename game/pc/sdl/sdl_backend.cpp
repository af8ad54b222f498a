// The SDL2 backend: a window, the host keyboard and mouse, a game controller.
