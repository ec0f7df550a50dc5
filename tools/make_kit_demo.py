#!/usr/bin/env python3
"""Writes assets/scenes/KitDemo.json, a scene that shows the view kit on its own:

    python3 tools/make_kit_demo.py
    ./build/basedefence --scene KitDemo

From the top: the percent bar and pie, fed by three pulsing contributors that leave and join
again at a tap on their colour (a newcomer takes the first freed slot); a stage for the
failure, success, main-menu and progression views; the on-screen keyboard; the visual joystick
beside two markers on the ground that it moves. A stage view is an opaque card over the
stage's own menu, so only one shows at a time: its close button hides it and uncovers the menu
again. The main menu is shown with a level and a best score, and its buttons show it for a
first-time player (no best score) and colour its title; the progression card's buttons fill
its bar and number its levels. The failure view and the keyboard are shown by their demo
components as the scene starts, the percent views as it loads. The scene needs none of the
game's managers.
"""
import os

from scenelib import ASSETS, LEFT, SceneFile, comp, image, mesh, rect, stretch, text

OUT = os.path.join(ASSETS, "scenes", "KitDemo.json")

s = SceneFile()
obj = s.obj

INK = (0.35, 0.16, 0.05, 1)  # text on the yellow buttons
CARD = (0.17, 0.2, 0.36, 1)
BACK = (0.06, 0.08, 0.16, 0.75)
YELLOW, GREEN, RED, GREY = (1, 0.74, 0.2, 1), (0.3, 0.82, 0.35, 1), (0.92, 0.27, 0.25, 1), (0.5, 0.52, 0.6, 1)

# --- The world behind the screen: ground and the joystick's two markers ------------------------

# Looking straight down, so the markers move on screen as the joystick's dot does; the
# ground's origin sits at the bottom of the screen, right of the joystick.
obj("Sun", [comp("DirectionalLight", color=[1, 0.96, 0.86, 1], intensity=1.0, shadows=False,
                 ambient=[0.6, 0.64, 0.72, 1])], rot=(60, -30, 0))
obj("Main Camera", [comp("Camera", fieldOfView=60, nearClip=0.5, farClip=60, background=[0.1, 0.12, 0.22, 1])],
    pos=(-1.8, 20, 8.97), rot=(90, 0, 0))
obj("Ground", [mesh("plane", "ground", shadows=False)], scale=(0.44, 1, 0.3))
obj("Markers")
obj("Markers/Position", [mesh("sphere", "white")], scale=0.5)
obj("Markers/Direction", [mesh("coin", "white")], scale=1.2)


def button(path, size, pos, label, target, action, argument=None, color=YELLOW, label_size=52, active=None):
    fields = {"target": target, "action": action}
    if argument is not None:
        fields["argument"] = argument
    obj(path, [rect(size, pos=pos), image(color, sprite="button"), comp("Button", **fields)],
        active=active)
    obj(path + "/Label", [rect((size[0] - 20, size[1] - 20), pos=(0, 4)),
                          text(label, label_size, INK if color == YELLOW else (1, 1, 1, 1))])
    return path


def close_button(view, pos):
    obj(view + "/Close", [rect((100, 100), pos=pos), image(RED, sprite="disc"),
                          comp("Button", target=view, action="Hide")])
    obj(view + "/Close/Icon", [rect((60, 60)), image((1, 1, 1, 1), sprite="icon_close", raycast=False)])


def view(path, kind, size, pos, **fields):
    """A card with its canvas group and view; the view starts hidden."""
    obj(path, [rect(size, pos=pos), image(CARD, sprite="panel"), comp("CanvasGroup"),
               comp(kind, m_Group=path, **fields)])
    return path


# Scaled by the screen's height, as the camera's field of view is, so the joystick stays beside
# its markers and a landscape window shows the whole layout.
obj("Canvas", [comp("Canvas", renderMode=0, referenceWidth=1080, referenceHeight=1920, matchWidthOrHeight=1)])
obj("Canvas/Title", [rect((1000, 110), anchor=(0.5, 1), pos=(0, -70)), text("VIEW KIT", 72, YELLOW)])

# --- Percent views -----------------------------------------------------------------------------

BAR = "Canvas/Percent/Bar"
PIE = "Canvas/Percent/Pie"
obj("Canvas/Percent", [rect((1000, 230), anchor=(0.5, 1), pos=(0, -250)), image(BACK, sprite="chip", raycast=False)])
obj(BAR, [rect((400, 40), pos=(-220, -30)), comp("CanvasGroup"),
          comp("PercentBarView", m_Group=BAR, m_Background=BAR + "/Back", m_PlayerSlot="PercentBarSlot")])
obj(BAR + "/Label", [rect((620, 60), pos=(110, 70)), text("Shares: tap a colour to leave or join", 36, align=LEFT,
                                                          bold=False)])
# Slots sit at offsets from the background's pivot, so it is on the left edge; the slot
# template is as wide as the bar.
obj(BAR + "/Back", [rect((400, 40), pos=(-200, 0), pivot=(0, 0.5)), image((1, 1, 1, 0.15), raycast=False)])
obj(PIE, [rect((200, 200), pos=(330, 0)), comp("CanvasGroup"),
          comp("PercentCircleView", m_Group=PIE, m_Background=PIE + "/Back", m_PlayerSlot="PercentPieSlot")])
obj(PIE + "/Back", [rect((200, 200)), image((1, 1, 1, 0.15), sprite="circle", raycast=False)])
obj("Canvas/Percent/Launcher", [comp("PercentView_Launcher")])
obj("Canvas/Percent/Toggles", [rect((220, 70), pos=(90, -30))])
for k, (name, color) in enumerate([("Red", (0.92, 0.3, 0.28, 1)), ("Green", (0.35, 0.85, 0.4, 1)),
                                   ("Blue", (0.35, 0.6, 1, 1))]):
    obj(f"Canvas/Percent/{name}", [comp("PercentView_Player", m_Color=list(color))])
    obj(f"Canvas/Percent/Toggles/{name}", [rect((64, 64), pos=(-70 + 70 * k, 0)), image(color, sprite="disc"),
                                           comp("Button", target=f"Canvas/Percent/{name}", action="Toggle")])

# --- The stage: its menu, and the four views that cover it ---------------------------------------

STAGE = "Canvas/Stage"
STAGE_SIZE = (940, 600)
obj(STAGE, [rect(STAGE_SIZE, pos=(0, 245)), image(BACK, sprite="panel")])
obj(STAGE + "/Heading", [rect((800, 90), pos=(0, 230)), text("Show a view", 58)])
FAILURE, SUCCESS, MENU, PROGRESS = (STAGE + "/" + n for n in ("Failure", "Success", "MainMenu", "Progression"))
for k, (label, target, argument) in enumerate([("FAILURE", FAILURE, None), ("SUCCESS", SUCCESS, None),
                                               ("MAIN MENU", MENU, "7, 120"), ("PROGRESS", PROGRESS, None)]):
    button(f"{STAGE}/Show{target.rsplit('/', 1)[1]}", (400, 150), (-215 + 430 * (k % 2), 60 - 190 * (k // 2)), label,
           target, "Show", argument)


def hub_screen(path, kind, title, title_color, states, **sprites):
    """The failure or success card: a title, the icon and a hub with one button state per
    name; every state's button starts hidden and the view shows one."""
    hub = path + "/Hub"
    view(path, kind, STAGE_SIZE, (0, 0), buttonHub=hub, icon=path + "/Icon", **sprites)
    obj(path + "/Title", [rect((800, 130), pos=(0, 200)), text(title, 96, title_color)])
    obj(path + "/Icon", [rect((170, 170), pos=(0, 40)), image((0, 0, 0, 0), raycast=False)])
    paths = [f"{hub}/{name.replace(' ', '')}" for name, *_ in states]
    obj(hub, [stretch(), comp("ButtonHub", states=[{"name": st[0], "buttonHandlers": [b]}
                                                   for st, b in zip(states, paths)])])
    for b, (_, label, action, argument) in zip(paths, states):
        button(b, (480, 150), (0, -180), label, path, action, argument, label_size=58, active=False)
    close_button(path, (400, 230))


hub_screen(FAILURE, "FailureView", "FAILED", (1, 0.45, 0.4, 1),
           [("Revive", "REVIVE", "OnRewardedVideoCompleted", "true"),
            ("Skip Level", "SKIP LEVEL", "OnContinueButton", None)],
           spriteRevive="icon_heart", spriteNextLevel="icon_speed")
hub_screen(SUCCESS, "SuccessView", "SUCCESS", (0.55, 1, 0.55, 1),
           [("RewardedVideo", "WATCH VIDEO", "OnRewardedVideoCompleted", "true")], spriteReward="icon_coin")
obj(STAGE + "/DemoFailure", [comp("DemoViewFailure", failureView=FAILURE)])

# The main menu is shown from the stage with a level and a best score; its own buttons show it
# again for a first-time player, whose best score is hidden, and colour its title.
view(MENU, "MainMenuView", STAGE_SIZE, (0, 0), m_Title=MENU + "/Title", m_LevelText=MENU + "/Level",
     m_BestScoreText=MENU + "/Best")
obj(MENU + "/Title", [rect((700, 150), pos=(0, 200)), image(YELLOW, sprite="ribbon", raycast=False)])
obj(MENU + "/Title/Text", [rect((640, 120), pos=(0, 4)), text("BASE DEFENCE", 56, INK)])
obj(MENU + "/Level", [rect((700, 90), pos=(0, 50)), text("Level 1", 64)])
obj(MENU + "/Best", [rect((700, 70), pos=(0, -30)), text("Best : 12", 48, (0.62, 0.85, 1, 1), bold=False)])
button(MENU + "/Play", (340, 150), (-180, -180), "PLAY", MENU, "Hide", label_size=64, color=GREEN)
button(MENU + "/FirstTime", (340, 150), (180, -180), "NEW PLAYER", MENU, "Show", "1, 0", label_size=46)
for k, (name, color) in enumerate([("Yellow", YELLOW), ("Green", GREEN), ("Red", RED)]):
    obj(f"{MENU}/Tint{name}", [rect((80, 80), pos=(400, 110 - 95 * k)), image(color, sprite="disc"),
                               comp("Button", target=MENU, action="SetTitleColor",
                                    argument=" ".join(str(v) for v in color))])
close_button(MENU, (400, 230))

view(PROGRESS, "ProgressionView", STAGE_SIZE, (0, 0), m_progressionBar=PROGRESS + "/Bar/Fill",
     m_levelText=PROGRESS + "/Level", m_actualLevelText=PROGRESS + "/Bar/Current/Text",
     m_nextLevelText=PROGRESS + "/Bar/Next/Text")
obj(PROGRESS + "/Level", [rect((700, 110), pos=(0, 120)), text("Level 3", 80)])
obj(PROGRESS + "/Bar", [rect((560, 50), pos=(0, -60)), image((1, 1, 1, 0.15), raycast=False)])
obj(PROGRESS + "/Bar/Fill", [stretch(), image(GREEN, fill=0.6, method=1, raycast=False)])
for name, x, value, color in [("Current", -340, "3", YELLOW), ("Next", 340, "4", GREY)]:
    obj(f"{PROGRESS}/Bar/{name}", [rect((110, 110), pos=(x, 0)), image(color, sprite="disc", raycast=False)])
    obj(f"{PROGRESS}/Bar/{name}/Text", [rect((110, 100), pos=(0, 2)), text(value, 60, INK)])
for k, (name, label, action, argument) in enumerate([("Empty", "EMPTY", "UpdateProgression", "-1, 10"),
                                                     ("Half", "HALF", "UpdateProgression", "5, 10"),
                                                     ("Full", "FULL", "UpdateProgression", "15, 10"),
                                                     ("Number", "LEVEL 7", "UpdateLevelTexts", "7")]):
    button(f"{PROGRESS}/{name}", (200, 110), (-345 + 230 * k, -200), label, PROGRESS, action, argument, label_size=40)
close_button(PROGRESS, (400, 230))

# --- Keyboard: over a button that shows it again ----------------------------------------------

KEYS = "Canvas/Keyboard"
KEYS_SIZE = (1000, 470)
obj("Canvas/KeyboardSpot", [rect(KEYS_SIZE, pos=(0, -340)), image(BACK, sprite="panel")])
button("Canvas/KeyboardSpot/Show", (480, 150), (0, 0), "KEYBOARD", KEYS, "Show", label_size=58)
view(KEYS, "VirtualKeyboardView", KEYS_SIZE, (0, -340), m_InputField=KEYS + "/Field/Text", m_MaxCharCount=12)
obj(KEYS + "/Field", [rect((700, 90), pos=(-70, 170)), image((1, 1, 1, 0.12), sprite="chip", raycast=False)])
obj(KEYS + "/Field/Text", [rect((660, 90), pos=(0, 0)), text("", 56, align=LEFT, bold=False)])
close_button(KEYS, (430, 170))
KEY_W, KEY_H, STEP = 84, 96, 94
for r, row in enumerate(["QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"]):
    for k, letter in enumerate(row):
        x = (k - (len(row) - 1) / 2) * STEP - (70 if r == 2 else 0)
        button(f"{KEYS}/Key{letter}", (KEY_W, KEY_H), (x, 50 - r * 106), letter, KEYS, "OnLetterPressed", letter,
               color=(0.9, 0.92, 1, 1), label_size=46)
for name, x, label, action in [("Back", 310, "DEL", "OnBackslash"), ("Clear", 420, "CLR", "OnClear")]:
    button(f"{KEYS}/{name}", (100, KEY_H), (x, 50 - 2 * 106), label, KEYS, action, color=GREY, label_size=36)
obj(KEYS + "/Demo", [comp("Demo_VirtualKeyboard")])

# --- Visual joystick: bottom left, over the markers' ground ------------------------------------

STICK = "Canvas/Stick"
obj(STICK, [stretch(), comp("VisualJoystick", m_Amplitude=110, m_DeadZone=20, m_ContainerTr=STICK + "/Ring",
                            m_DotTr=STICK + "/Ring/Dot")])
obj(STICK + "/Ring", [rect((220, 220), pos=(-320, -745)), image((1, 1, 1, 0.7), sprite="stick_ring", raycast=False)])
obj(STICK + "/Ring/Dot", [rect((100, 100)), image((1, 1, 1, 0.95), sprite="stick_knob", raycast=False)])
obj("Canvas/StickHint", [rect((1000, 60), anchor=(0.5, 0), pos=(0, 40)), text("Press and drag: the ball and the coin follow", 34, bold=False)])
obj("Markers/Demo", [comp("Demo_Player_VisualJoystick", m_Joystick=STICK, m_PositionTr="Markers/Position",
                          m_DirectionTr="Markers/Direction", m_Amplitude=1.1)])

print(f"wrote {s.write(OUT)} objects to {os.path.normpath(OUT)}")
