-- The bench's minimal level for LÖVE, written as a LÖVE game would be: a
-- character, a caption, and a panel of two buttons shown 0.5 s after the
-- first frame; it quits 1.0 s later, or with BENCH_VARIANT=idle waits 5 s
-- for a tap. BENCH_VARIANT=walk is the drawing frame: no panel, the walker
-- walks 200 units either side of the middle and back, two seconds each way,
-- for 5.5 s. It says "frames-drawn N" as it quits. The bench copies
-- walker.png and DejaVuSans.ttf in beside it.
local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } bench_timespec;
int clock_gettime(int clock, bench_timespec* ts);
]]

local function unix_seconds()
    local ts = ffi.new("bench_timespec")
    ffi.C.clock_gettime(0, ts)  -- CLOCK_REALTIME
    return tonumber(ts.tv_sec) + tonumber(ts.tv_nsec) / 1e9
end

local scale = 800 / 1280
local variant = os.getenv("BENCH_VARIANT")
local walk = variant == "walk"
local quit_s = (variant == "idle" or walk) and 5.5 or 1.5
local frames_drawn = 0
-- BENCH_CAP=60: at most 60 frames a second (Xvfb ignores vsync, so the cap
-- is kept here, as a game that wants one keeps it).
local cap = tonumber(os.getenv("BENCH_CAP") or "")
local next_frame
local walker, caption_font, label_font
local first  -- love.timer time of the first frame
local buttons = {
    { text = "Left",  y = 1030, color = { 0x2e / 255, 0x86 / 255, 0xc1 / 255 } },
    { text = "Right", y = 1170, color = { 0xc0 / 255, 0x39 / 255, 0x2b / 255 } },
}

local function rect(x, y, w, h)
    return (x - w / 2) * scale, (y - h / 2) * scale, w * scale, h * scale
end

function love.load()
    walker = love.graphics.newImage("walker.png")
    caption_font = love.graphics.newFont("DejaVuSans.ttf", math.floor(56 * scale))
    label_font = love.graphics.newFont("DejaVuSans.ttf", math.floor(40 * scale))
    love.graphics.setBackgroundColor(20 / 255, 20 / 255, 28 / 255)
end

local function panel_shown()
    return not walk and first ~= nil and love.timer.getTime() - first >= 0.5
end

-- Where the walker is across the canvas, in its units.
local function walker_x()
    if not walk or not first then return 360 end
    local leg = (love.timer.getTime() - first) % 4
    return 360 + (leg < 2 and -200 + 200 * leg or 200 - 200 * (leg - 2))
end

function love.update()
    if first and love.timer.getTime() - first >= quit_s then
        print(string.format("frames-drawn %d", frames_drawn))
        io.stdout:flush()
        love.event.quit()
    end
    if cap then
        local now = love.timer.getTime()
        next_frame = math.max(next_frame or now, now - 1 / cap) + 1 / cap
        if next_frame > now then love.timer.sleep(next_frame - now) end
    end
end

function love.draw()
    love.graphics.setColor(1, 1, 1)
    local x, y = rect(walker_x(), 700, walker:getWidth() / scale, walker:getHeight() / scale)
    love.graphics.draw(walker, math.floor(x), math.floor(y))
    love.graphics.setFont(caption_font)
    love.graphics.printf("Which way now?", 0, 240 * scale - caption_font:getHeight() / 2, 450, "center")
    if panel_shown() then
        love.graphics.setColor(0x1b / 255, 0x1b / 255, 0x2b / 255, 0xd0 / 255)
        love.graphics.rectangle("fill", rect(360, 1100, 660, 300))
        love.graphics.setFont(label_font)
        for _, b in ipairs(buttons) do
            love.graphics.setColor(b.color)
            love.graphics.rectangle("fill", rect(360, b.y, 600, 110))
            love.graphics.setColor(1, 1, 1)
            love.graphics.printf(b.text, 0, b.y * scale - label_font:getHeight() / 2, 450, "center")
        end
    end
    frames_drawn = frames_drawn + 1
    if not first then
        first = love.timer.getTime()
        print(string.format("first-frame %.6f", unix_seconds()))
        io.stdout:flush()
    end
end

function love.mousepressed(mx, my)
    if not panel_shown() then return end
    for _, b in ipairs(buttons) do
        local x, y, w, h = rect(360, b.y, 600, 110)
        if mx >= x and mx <= x + w and my >= y and my <= y + h then love.event.quit() end
    end
end
