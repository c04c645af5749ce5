// The JavaScript bodies of the page's functions page.h declares (what each
// is for is said there): a call into the page's scripts each, nothing more.
#include "web/page.h"

#include <emscripten.h>

namespace cr::web {

// The page (page.js), the phone (phone.js) and the screen in words (a11y.js).
EM_JS(void, page_fail, (const char* text), { crossroadsPage.fail(UTF8ToString(text)); });
EM_JS(void, page_problem, (const char* text), { console.error(UTF8ToString(text)); });
// stringToUTF8 writes at most `size` bytes, the closing zero among them, and returns the bytes
// written without that zero: with a size of 8, a longer value is cut to 7 bytes or fewer.
EM_JS(int, page_param, (const char* name, char* out, int size),
      { return stringToUTF8(crossroadsPage.param(UTF8ToString(name)), out, size); });
EM_JS(int, page_take_stale, (), { return crossroadsPage.takeStale(); });
EM_JS(void, page_look, (float cx, float cy, float scale, float rotation, float opacity),
      { crossroadsPage.look(cx, cy, scale, rotation, opacity); });
EM_JS(void, page_fill, (float cx, float cy, float w, float h, float r, float g, float b, float a),
      { crossroadsPage.fill(cx, cy, w, h, r, g, b, a); });
EM_JS(void, page_sprite, (int id, float cx, float cy, float w, float h), { crossroadsPage.sprite(id, cx, cy, w, h); });
// The length bounds the read, so the text needs no closing zero; a zero byte before that length
// still ends it.
EM_JS(void, page_text,
      (const char* text, int length, float cx, float cy, float size, float r, float g, float b, float a, float width),
      { crossroadsPage.text(UTF8ToString(text, length), cx, cy, size, r, g, b, a, width); });
// Both strings are copied into JavaScript ones during the call, so the caller may pass the c_str()
// of a local, as WebGame::add_sprite does.
EM_JS(void, page_add_sprite, (int id, const char* bundle, const char* path, int urgent),
      { crossroadsPage.addSprite(id, UTF8ToString(bundle), UTF8ToString(path), !!urgent); });
EM_JS(void, page_fetch_scene, (int id, const char* bundle, const char* path),
      { crossroadsPage.fetchScene(id, UTF8ToString(bundle), UTF8ToString(path)); });
EM_JS(int, page_arrived_size, (), { return crossroadsPage.arrivedSize(); });
EM_JS(int, page_take_arrived, (char* out), { return crossroadsPage.takeArrived(out); });
// WebGame::measure_sprites asks again until this is negative, so a size of 0 still counts as a
// sprite come and must be taken.
EM_JS(int, page_sprite_bytes_size, (), { return crossroadsPage.spriteBytesSize(); });
// `out` needs room for the size just told. The number returned is the sprite's id, which the
// caller checks against its own list before use.
EM_JS(int, page_take_sprite_bytes, (char* out), { return crossroadsPage.takeSpriteBytes(out); });
// A box of 0 by 0 is what measure_sprites sends when it could not read the image's size.
EM_JS(void, page_sprite_box, (int id, float w, float h), { crossroadsPage.spriteBox(id, w, h); });
EM_JS(void, page_urgent, (int id), { crossroadsPage.urgent(id); });
EM_JS(int, page_sprites_ready, (), { return crossroadsPage.spritesReady(); });
EM_JS(void, page_add_sound, (int id, const char* url), { crossroadsPage.addSound(id, UTF8ToString(url)); });
EM_JS(void, page_fetch_sounds, (), { crossroadsPage.fetchSounds(); });
EM_JS(void, page_unlock_audio, (), { crossroadsPage.unlockAudio(); });
// Anything but 0 makes WebAudio::play count the clip as heard.
EM_JS(int, page_play, (int id, float volume), { return crossroadsPage.play(id, volume); });
// An id of -1 comes from WebAudio::loop when there is no clip, or one never added.
EM_JS(void, page_loop, (int id, float volume), { crossroadsPage.loop(id, volume); });
EM_JS(void, page_hold_loop, (int held), { crossroadsPage.holdLoop(!!held); });
EM_JS(void, page_set_hidden, (int hidden), { crossroadsPage.setHidden(!!hidden); });
EM_JS(void, page_shown, (), { crossroadsPage.shownAt = performance.now(); });
EM_JS(void, page_started, (), { crossroadsPhone.start(); });
EM_JS(void, page_listen, (), { crossroadsPage.listen(); });
EM_JS(void, page_mirror, (const char* json), { crossroadsA11y.update(JSON.parse(UTF8ToString(json))); });

// The ad placement network.
EM_JS(void, page_ads_setup, (const char* client, const char* slot, int test, int child, double gap),
      { crossroadsAds.setup(UTF8ToString(client), UTF8ToString(slot), test, child, gap); });
EM_JS(void, page_ads_configure, (int non_personalised), { crossroadsAds.configure(!!non_personalised); });
EM_JS(void, page_ads_non_personalised, (int on), { crossroadsAds.setNonPersonalised(!!on); });
// The id comes as a double, a plain number to JavaScript, which holds whole numbers exactly up to
// 2^53.
EM_JS(void, page_ads_break, (double id, const char* name), { crossroadsAds.adBreak(id, UTF8ToString(name)); });
EM_JS(void, page_ads_banner, (), { crossroadsAds.showBanner(); });

// The player's save.
EM_JS(int, page_save_size, (), {
    var text = crossroadsPage.saveRead();
    return text == null ? -1 : lengthBytesUTF8(text);
});
// `size` must count the closing zero: a save of 5 bytes needs 6, or its end is cut. With no save,
// `out` gets an empty string.
EM_JS(void, page_save_copy, (char* out, int size), {
    var text = crossroadsPage.saveRead();
    stringToUTF8(text == null ? "" : text, out, size);
});
EM_JS(int, page_save_write, (const char* text), { return crossroadsPage.saveWrite(UTF8ToString(text)) ? 1 : 0; });
EM_JS(int, page_save_aside, (), { return crossroadsPage.saveAside() ? 1 : 0; });
EM_JS(int, page_reduced_motion, (), { return crossroadsPage.reducedMotion() ? 1 : 0; });
EM_JS(void, page_warn, (const char* text), { console.warn(UTF8ToString(text)); });

}  // namespace cr::web
