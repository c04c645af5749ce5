# The bench's minimal level for Godot 3, written as a Godot game would be: a
# character, a caption, and a panel of two buttons shown 0.5 s after the first
# frame; it quits 1.0 s later, or with BENCH_VARIANT=idle waits 5 s for a tap.
# BENCH_VARIANT=walk is the drawing frame: no panel, the walker walks 200 units
# either side of the middle and back, two seconds each way, for 5.5 s. It says
# "frames-drawn N" as it quits. BENCH_CAP and BENCH_LOW_PROCESSOR: see _ready.
# The bench copies walker.png and DejaVuSans.ttf in beside it.
extends Node2D

const SCALE = 800.0 / 1280.0

var panel
var walker
var walk = false
var first_ms = -1
var first_frame = 0
var quit_s = 1.5


func font(size):
	var data = DynamicFontData.new()
	data.font_path = "res://DejaVuSans.ttf"
	var f = DynamicFont.new()
	f.size = int(size * SCALE)
	f.font_data = data
	return f


func place(control, x, y, w, h):
	control.rect_position = Vector2((x - w / 2) * SCALE, (y - h / 2) * SCALE)
	control.rect_size = Vector2(w * SCALE, h * SCALE)


func _ready():
	if OS.get_environment("BENCH_VARIANT") == "idle":
		quit_s = 5.5
	if OS.get_environment("BENCH_VARIANT") == "walk":
		walk = true
		quit_s = 5.5
	# BENCH_CAP=60: at most 60 frames a second, as a game for a phone would
	# ship; BENCH_LOW_PROCESSOR=1: redraw only when something changes.
	if OS.get_environment("BENCH_CAP") != "":
		Engine.target_fps = int(OS.get_environment("BENCH_CAP"))
	if OS.get_environment("BENCH_LOW_PROCESSOR") == "1":
		OS.low_processor_usage_mode = true
	VisualServer.set_default_clear_color(Color8(20, 20, 28))
	var image = Image.new()
	image.load("res://walker.png")
	var texture = ImageTexture.new()
	texture.create_from_image(image)
	walker = Sprite.new()
	walker.texture = texture
	walker.position = Vector2(360, 700) * SCALE
	add_child(walker)

	var caption = Label.new()
	caption.text = "Which way now?"
	caption.align = Label.ALIGN_CENTER
	caption.valign = Label.VALIGN_CENTER
	caption.add_font_override("font", font(56))
	place(caption, 360, 240, 640, 120)
	add_child(caption)

	panel = ColorRect.new()
	panel.color = Color8(0x1b, 0x1b, 0x2b, 0xd0)
	place(panel, 360, 1100, 660, 300)
	panel.visible = false
	add_child(panel)
	var label_font = font(40)
	for b in [["Left", -70, Color8(0x2e, 0x86, 0xc1)], ["Right", 70, Color8(0xc0, 0x39, 0x2b)]]:
		var button = Button.new()
		button.text = b[0]
		button.flat = true
		button.add_font_override("font", label_font)
		var ground = ColorRect.new()
		ground.color = b[2]
		ground.mouse_filter = Control.MOUSE_FILTER_IGNORE
		place(ground, 330, 150 + b[1], 600, 110)
		place(button, 330, 150 + b[1], 600, 110)
		button.connect("pressed", self, "_on_answer")
		panel.add_child(ground)
		panel.add_child(button)
	VisualServer.connect("frame_post_draw", self, "_on_frame_drawn")


func _process(_delta):
	if not walk or first_ms < 0:
		return
	var leg = fmod((OS.get_ticks_msec() - first_ms) / 1000.0, 4.0)
	var offset = -200 + 200 * leg if leg < 2 else 200 - 200 * (leg - 2)
	walker.position = Vector2(360 + offset, 700) * SCALE


func _on_frame_drawn():
	if first_ms >= 0:
		return
	first_ms = OS.get_ticks_msec()
	first_frame = Engine.get_frames_drawn()
	print("first-frame %.3f" % (OS.get_system_time_msecs() / 1000.0))
	if walk:
		yield(get_tree().create_timer(quit_s), "timeout")
	else:
		yield(get_tree().create_timer(0.5), "timeout")
		panel.visible = true
		yield(get_tree().create_timer(quit_s - 0.5), "timeout")
	print("frames-drawn %d" % (Engine.get_frames_drawn() - first_frame + 1))
	get_tree().quit()


func _on_answer():
	get_tree().quit()
