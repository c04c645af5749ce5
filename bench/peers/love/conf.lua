-- The bench's minimal level for LÖVE: a window the size of the game's.
function love.conf(t)
    t.identity = "crossroads-bench-peer"
    t.window.title = "Peer: LOVE"
    t.window.width = 450
    t.window.height = 800
    t.window.vsync = 1
end
