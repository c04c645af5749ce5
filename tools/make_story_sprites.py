#!/usr/bin/env python3
"""Draws Mara's poses and the frames of the bucket scene into content/sprites/.

Each pose is Mara as girl_idle draws her (180 x 420), with her arms, face
and what she holds changed; a wider sprite leaves room beside her for a
speech bubble or a start of fright. The bucket scene's frames draw Mara and
the bucket together on one 720 x 660 strip of the lockers corridor, so that
each can move on its own from frame to frame. Python's standard library
only; `python3 tools/make_story_sprites.py` writes them again, byte for byte
the same.
"""

import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites")

SKIN, HAIR, DRESS, LEGS, INK = "#f0c8a0", "#6e3b1e", "#2e86c1", "#2c3e50", "#222222"


def arm(x1, y1, x2, y2):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{SKIN}" stroke-width="22" '
            'stroke-linecap="round"/>')


# The arms of each pose, from the shoulders (44, 165) and (136, 165).
ARMS = {
    "idle": '<rect x="22" y="160" width="22" height="120" rx="10" fill="' + SKIN + '"/>'
            '<rect x="136" y="160" width="22" height="120" rx="10" fill="' + SKIN + '"/>',
    "phone": arm(40, 170, 30, 110) + '<rect x="136" y="160" width="22" height="120" rx="10" fill="' + SKIN + '"/>',
    "card": '<rect x="22" y="160" width="22" height="120" rx="10" fill="' + SKIN + '"/>' + arm(140, 170, 176, 150),
    "scared": arm(40, 170, 14, 96) + arm(140, 170, 166, 96),
    "lift": arm(40, 170, 40, 40) + arm(140, 170, 140, 40),
    "chest": arm(40, 170, 70, 230) + arm(140, 170, 110, 230),
    "throw": arm(40, 170, 60, 60) + arm(140, 170, 178, 90),
}

FACES = {
    "smile": '<path d="M75 120 Q90 130 105 120" stroke="#a04040" stroke-width="4" fill="none"/>',
    "talk": '<ellipse cx="90" cy="122" rx="8" ry="6" fill="#a04040"/>',
    "oh": '<ellipse cx="90" cy="124" rx="9" ry="11" fill="#a04040"/>',
    "sad": '<path d="M75 126 Q90 116 105 126" stroke="#a04040" stroke-width="4" fill="none"/>',
}


def mara(arms="idle", face="smile", legs="stand", head_dy=0, extra=""):
    """Mara in girl_idle's 180 x 420 frame."""
    if legs == "stand":
        legs_svg = (f'<rect x="60" y="300" width="24" height="110" rx="8" fill="{LEGS}"/>'
                    f'<rect x="96" y="300" width="24" height="110" rx="8" fill="{LEGS}"/>')
    else:  # mid-stride
        legs_svg = (f'<line x1="72" y1="310" x2="50" y2="400" stroke="{LEGS}" stroke-width="24" stroke-linecap="round"/>'
                    f'<line x1="108" y1="310" x2="130" y2="400" stroke="{LEGS}" stroke-width="24" stroke-linecap="round"/>')
    eyes = (f'<circle cx="72" cy="95" r="6" fill="{INK}"/><circle cx="108" cy="95" r="6" fill="{INK}"/>'
            if face != "sad" else
            f'<rect x="64" y="94" width="16" height="4" rx="2" fill="{INK}"/>'
            f'<rect x="100" y="94" width="16" height="4" rx="2" fill="{INK}"/>')
    head = (f'<g transform="translate(0 {head_dy})"><circle cx="90" cy="90" r="52" fill="{SKIN}"/>'
            f'<path d="M36 90 Q40 30 90 30 Q140 30 144 90 Q130 60 90 58 Q50 60 36 90 Z" fill="{HAIR}"/>'
            f'{eyes}{FACES[face]}</g>')
    return ('<ellipse cx="90" cy="412" rx="70" ry="8" fill="#00000033"/>' + legs_svg +
            f'<path d="M45 150 Q90 130 135 150 L150 310 L30 310 Z" fill="{DRESS}"/>' + ARMS[arms] + head + extra)


HANDSET = '<rect x="14" y="70" width="22" height="62" rx="9" fill="#2b2b2b"/>'
CARD = '<rect x="160" y="112" width="30" height="42" rx="3" fill="#fdf6e3" stroke="#8a7a5a" stroke-width="2"/>' \
       '<rect x="166" y="122" width="18" height="4" fill="#8a7a5a"/><rect x="166" y="132" width="12" height="4" fill="#8a7a5a"/>'


def bubble(lines):
    """A speech bubble in the left 110 units of a wide sprite, pointing at her ear."""
    rows = "".join(f'<rect x="{16 + i * 4}" y="{22 + i * 16}" width="{w}" height="7" rx="3" fill="#555555"/>'
                   for i, w in enumerate(lines))
    return ('<path d="M8 10 H104 Q112 10 112 18 V70 Q112 78 104 78 H70 L86 100 L52 78 H8 Q0 78 0 70 V18 Q0 10 8 10 Z" '
            f'fill="#ffffff" stroke="#333333" stroke-width="3"/>{rows}')


def fright():
    """Marks of a start of fright on both sides of her head."""
    mark = lambda x: (f'<rect x="{x}" y="20" width="12" height="44" rx="5" fill="#e74c3c"/>'
                      f'<circle cx="{x + 6}" cy="78" r="7" fill="#e74c3c"/>')
    return mark(26) + mark(262)


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'  {body}\n</svg>\n')


def at(x, y, body, rot=0, rx=90, ry=410):
    turn = f" rotate({rot} {rx} {ry})" if rot else ""
    return f'<g transform="translate({x} {y}){turn}">{body}</g>'


def wide(body, extra=""):
    """A pose in a 300 x 420 frame: girl_idle's proportions fitted to it keep her as she is."""
    return svg(300, 420, extra + at(60, 0, body))


SPRITES = {
    # Chapter 1, level i: on the phone (the caller talks, then she answers),
    # the card in her hand, and the fright as the door opens.
    "ch1_mara_phone": wide(mara("phone", "smile", extra=HANDSET), bubble([80, 64, 72])),
    "ch1_mara_phone2": wide(mara("phone", "talk", extra=HANDSET), bubble([56, 80])),
    "ch1_mara_card": wide(mara("card", "smile", extra=CARD)),
    "ch1_mara_startled": svg(300, 420, fright() + at(60, 0, mara("scared", "oh"))),
    # Chapter 1, level v and chapter 3: the same fright and the walk of shame
    # in girl_idle's own frame.
    "ch1_mara_scared": svg(180, 420, mara("scared", "oh")),
    "ch1_mara_sad": svg(180, 420, mara("idle", "sad", head_dy=8)),
    "ch1_mara_walk": svg(180, 420, mara("idle", "smile", legs="walk")),
}


# ---- chapter 1, level iii: the bucket ----------------------------------------
# A strip of 720 x 660 canvas units whose top is the canvas's y 340: Mara's
# frame stands with its top at y 220 of it, the bucket's at y 420.
GIRL_TOP = 220


def bucket(cx, top, rot=0, water=True):
    """The cleaner's bucket (ch1_bucket's drawing), centred on cx, its top at `top`."""
    body = ('<rect x="150" y="0" width="12" height="150" rx="5" transform="rotate(14 156 150)" fill="#b08850"/>'
            '<path d="M60 90 H180 L168 200 H72 Z" fill="#e2b33a"/>'
            '<rect x="54" y="80" width="132" height="18" rx="6" fill="#c7951f"/>'
            '<path d="M70 90 Q120 30 170 90" stroke="#7a7a7a" stroke-width="6" fill="none"/>'
            '<path d="M104 120 L120 150 L136 120 Z" fill="#1f1f1f"/><circle cx="120" cy="164" r="5" fill="#1f1f1f"/>')
    if water:
        body = '<rect x="66" y="84" width="108" height="12" rx="5" fill="#6fb3d9"/>' + body
    turn = f' rotate({rot} 120 140)' if rot else ""
    return f'<g transform="translate({cx - 120} {top}){turn}">{body}</g>'


def puddle(cx, rx, ry=22):
    return f'<ellipse cx="{cx}" cy="{GIRL_TOP + 412}" rx="{rx}" ry="{ry}" fill="#6fb3d9aa"/>'


def drops(points):
    return "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#6fb3d9"/>' for x, y, r in points)


def girl_at(cx, body, dy=0, rot=0):
    return at(cx - 90, GIRL_TOP + dy, body, rot)


def strip(*parts):
    return svg(720, 660, "".join(parts))


STILL = bucket(480, 420)
IDLE, WALK, JUMP = mara(), mara(legs="walk"), mara("scared", "oh", legs="walk")

SPRITES.update({
    "ch1_iii_idle": strip(puddle(480, 100, 14), STILL, girl_at(220, IDLE)),
    # Over the bucket in one arc, then on down the corridor.
    "ch1_iii_jump1": strip(puddle(480, 100, 14), STILL, girl_at(260, WALK, dy=10)),
    "ch1_iii_jump2": strip(puddle(480, 100, 14), STILL, girl_at(330, JUMP, dy=-120)),
    "ch1_iii_jump3": strip(puddle(480, 100, 14), STILL, girl_at(440, JUMP, dy=-210)),
    "ch1_iii_jump4": strip(puddle(480, 100, 14), STILL, girl_at(540, JUMP, dy=-200)),
    "ch1_iii_jump5": strip(puddle(480, 100, 14), STILL, girl_at(620, JUMP, dy=-90)),
    "ch1_iii_jump6": strip(puddle(480, 100, 14), STILL, girl_at(650, IDLE)),
    "ch1_iii_jump7": strip(puddle(480, 100, 14), STILL, girl_at(700, WALK)),
    "ch1_iii_jump8": strip(puddle(480, 100, 14), STILL),
    # Up to the bucket, up over her head, thrown: it tips, the water floods
    # back under her feet and she goes down in it.
    "ch1_iii_throw1": strip(puddle(480, 100, 14), STILL, girl_at(270, WALK)),
    "ch1_iii_throw2": strip(puddle(480, 100, 14), STILL, girl_at(320, IDLE)),
    "ch1_iii_throw3": strip(puddle(480, 100, 14), girl_at(320, mara("chest", "oh")), bucket(340, 300)),
    "ch1_iii_throw4": strip(puddle(480, 100, 14), bucket(320, 40), girl_at(320, mara("lift", "oh")),
                            drops([(260, 60, 6), (380, 50, 5)])),
    "ch1_iii_throw5": strip(girl_at(320, mara("throw", "oh"), rot=8), bucket(470, 60, rot=50),
                            drops([(400, 110, 8), (430, 150, 7), (370, 140, 6), (460, 190, 6)])),
    "ch1_iii_throw6": strip(girl_at(320, mara("throw", "oh"), rot=8), bucket(600, 200, rot=110),
                            drops([(520, 260, 10), (480, 330, 9), (440, 400, 8), (560, 380, 8), (400, 470, 7)])),
    "ch1_iii_throw7": strip(puddle(560, 150, 26), girl_at(320, mara("scared", "oh")), bucket(610, 460, rot=95, water=False),
                            drops([(470, 560, 9), (520, 590, 8), (420, 600, 7)])),
    "ch1_iii_throw8": strip(puddle(470, 260, 30), girl_at(320, mara("scared", "oh")), bucket(610, 460, rot=95, water=False)),
    "ch1_iii_throw9": strip(puddle(430, 320, 34), girl_at(320, mara("scared", "oh"), rot=-18),
                            bucket(610, 460, rot=95, water=False)),
    "ch1_iii_throw10": strip(puddle(430, 330, 36), girl_at(370, mara("scared", "oh"), rot=-62),
                             bucket(610, 460, rot=95, water=False), drops([(200, 590, 9), (250, 570, 7), (150, 600, 6)])),
    "ch1_iii_throw11": strip(puddle(430, 340, 38), girl_at(380, mara("idle", "sad"), rot=-80),
                             bucket(610, 460, rot=95, water=False)),
    "ch1_iii_throw12": strip(puddle(430, 350, 40), girl_at(370, mara("idle", "sad"), rot=-40),
                             bucket(610, 460, rot=95, water=False), drops([(620, 610, 6)])),
})


# Chapter 3: the pool of Mara's torch, which sways over what she looks at.
SPRITES["ch3_torch_glow"] = svg(300, 300, '<defs><radialGradient id="glow" cx="150" cy="150" r="150" '
                                'gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#fff6c8" stop-opacity="0.32"/>'
                                '<stop offset="1" stop-color="#fff6c8" stop-opacity="0"/></radialGradient></defs>'
                                '<circle cx="150" cy="150" r="150" fill="url(#glow)"/>')


def main():
    for name, text in SPRITES.items():
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    print(f"{len(SPRITES)} sprites in {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
