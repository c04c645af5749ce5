// The page's functions as the game calls them (page.js, a11y.js, phone.js and
// ads_web.js), declared once; their JavaScript bodies are page.cpp's. Not the
// page's calls into the game: those are main_web.cpp's exports.
#pragma once

#include <emscripten.h>

namespace cr::web {

extern "C" {

// A problem that stops the game is shown over it; one it plays on past is
// only told to the console.
void page_fail(const char* text) EM_IMPORT(page_fail);
void page_problem(const char* text) EM_IMPORT(page_problem);
void page_warn(const char* text) EM_IMPORT(page_warn);
// A parameter of the page's address, copied into `out`.
int page_param(const char* name, char* out, int size) EM_IMPORT(page_param);
// Whether the canvas no longer shows the last frame drawn.
int page_take_stale() EM_IMPORT(page_take_stale);

// Each drawing call is made in the item's animation: scale, degrees
// clockwise and opacity about its centre (page.js's crossroadsPage.look).
void page_look(float cx, float cy, float scale, float rotation, float opacity) EM_IMPORT(page_look);
void page_fill(float cx, float cy, float w, float h, float r, float g, float b, float a) EM_IMPORT(page_fill);
void page_sprite(int id, float cx, float cy, float w, float h) EM_IMPORT(page_sprite);
void page_text(const char* text, int length, float cx, float cy, float size, float r, float g, float b, float a,
               float width) EM_IMPORT(page_text);

// Scene files, fetched in their chapter's file beside the page: each comes
// back, in turn, as its size and then its bytes, under the number it was
// asked for by.
void page_fetch_scene(int id, const char* bundle, const char* path) EM_IMPORT(page_fetch_scene);
int page_arrived_size() EM_IMPORT(page_arrived_size);
int page_take_arrived(char* out) EM_IMPORT(page_take_arrived);

// A sprite's bytes, come in its chapter's file, handed to the game in turn
// (its size and then its bytes) to be measured; the page draws it once told
// its box, or never when told it cannot be drawn.
void page_add_sprite(int id, const char* bundle, const char* path, int urgent) EM_IMPORT(page_add_sprite);
int page_sprite_bytes_size() EM_IMPORT(page_sprite_bytes_size);
int page_take_sprite_bytes(char* out) EM_IMPORT(page_take_sprite_bytes);
void page_sprite_box(int id, float w, float h) EM_IMPORT(page_sprite_box);
void page_urgent(int id) EM_IMPORT(page_urgent);
int page_sprites_ready() EM_IMPORT(page_sprites_ready);

// Sound through WebAudio, once a tap has unlocked it.
void page_add_sound(int id, const char* url) EM_IMPORT(page_add_sound);
void page_fetch_sounds() EM_IMPORT(page_fetch_sounds);
void page_unlock_audio() EM_IMPORT(page_unlock_audio);
int page_play(int id, float volume) EM_IMPORT(page_play);
void page_loop(int id, float volume) EM_IMPORT(page_loop);
void page_hold_loop(int held) EM_IMPORT(page_hold_loop);

void page_set_hidden(int hidden) EM_IMPORT(page_set_hidden);
void page_shown() EM_IMPORT(page_shown);
// The game is up: the phone held sideways is told to turn upright (phone.js).
void page_started() EM_IMPORT(page_started);
// The page's listeners of the player's input start handing it to the game.
void page_listen() EM_IMPORT(page_listen);
// The screen in words for a screen reader and the keyboard (a11y.js).
void page_mirror(const char* json) EM_IMPORT(page_mirror);

// The ad placement network (ads_web.js).
void page_ads_setup(const char* client, const char* slot, int test, int child, double gap) EM_IMPORT(page_ads_setup);
void page_ads_configure(int non_personalised) EM_IMPORT(page_ads_configure);
void page_ads_non_personalised(int on) EM_IMPORT(page_ads_non_personalised);
void page_ads_break(double id, const char* name) EM_IMPORT(page_ads_break);
void page_ads_banner() EM_IMPORT(page_ads_banner);

// The player's save in the browser's local storage (web_save.h): its length
// in UTF-8 bytes (-1: none), then the save itself, copied into the game's
// own buffer by the runtime's string functions alone.
int page_save_size() EM_IMPORT(page_save_size);
void page_save_copy(char* out, int size) EM_IMPORT(page_save_copy);
int page_save_write(const char* text) EM_IMPORT(page_save_write);
int page_save_aside() EM_IMPORT(page_save_aside);
int page_reduced_motion() EM_IMPORT(page_reduced_motion);

}  // extern "C"

}  // namespace cr::web
