# The bench's minimal level for Ren'Py, written as a Ren'Py game would be: a
# character, a caption, and a panel of two buttons shown 0.5 s after the first
# frame; it quits 1.0 s later, or with BENCH_VARIANT=idle waits 5 s for a tap.
# The bench copies walker.png and DejaVuSans.ttf in beside it.

define config.screen_width = 450
define config.screen_height = 800
define config.window_title = "Peer: Ren'Py"
define config.has_autosave = False
define config.developer = False

init python:
    import os
    import sys
    import time

    bench_idle = os.environ.get("BENCH_VARIANT") == "idle"

    class FirstFrame(renpy.Displayable):
        """Draws nothing; tells when the screen is first drawn."""
        told = False

        def render(self, width, height, st, at):
            if not FirstFrame.told:
                FirstFrame.told = True
                sys.stdout.write("first-frame %.6f\n" % time.time())
                sys.stdout.flush()
            return renpy.Render(1, 1)

image walker = "walker.png"
image ground = Solid("#14141c")

style bench_caption is text:
    font "DejaVuSans.ttf"
    size 35
    color "#ffffff"
    xalign 0.5
    ypos 150
    yanchor 0.5

style bench_label is button_text:
    font "DejaVuSans.ttf"
    size 25
    color "#ffffff"
    xalign 0.5
    yalign 0.5

screen bench_caption():
    add FirstFrame()
    text "Which way now?" style "bench_caption"

screen bench_panel():
    frame:
        background "#1b1b2bd0"
        xpos 19 ypos 594 xsize 412 ysize 188
        textbutton "Left":
            xpos 0 ypos 0 xsize 375 ysize 69
            xoffset 0 yoffset 0
            background "#2e86c1"
            text_style "bench_label"
            action Quit(confirm=False)
        textbutton "Right":
            xpos 0 ypos 88 xsize 375 ysize 69
            background "#c0392b"
            text_style "bench_label"
            action Quit(confirm=False)

label main_menu:
    return

label start:
    scene ground
    show walker at Position(xpos=225, ypos=588, xanchor=0.5, yanchor=1.0)
    show screen bench_caption
    $ renpy.pause(0.5, hard=True)
    show screen bench_panel
    $ renpy.pause(5.0 if bench_idle else 1.0, hard=True)
    $ renpy.quit()
