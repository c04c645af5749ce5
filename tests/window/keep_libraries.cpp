// Loaded into the window under the sanitizers: libraries that SDL opens at
// run time (X11, D-Bus) stay loaded until the process ends. Unloaded at
// SDL_Quit, what they still hold would look leaked to LeakSanitizer and hide
// the leaks that are the game's own.
extern "C" int dlclose(void*) { return 0; }
