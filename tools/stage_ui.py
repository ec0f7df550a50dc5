"""The stage ladder's screens in the stock level: the stage chip in the head-up display, the
win card and the title screen, with the components that drive them and the ladder itself.
make_level.py calls build_stage_ui(scene, stages) after build_hud.
"""
from hud import GOLD, backdrop, button, card, outlined, title
from scenelib import LEFT, comp, image, rect, text

DARK = (0.06, 0.08, 0.16, 0.78)  # as the chips': 4.5:1 for white figures over bright grass
STAGE_CARD = "Canvas/StageWon"
TITLE = "Canvas/Title"
TILES = 10  # tiles on the title screen, five a row


def build_stage_ui(s, stages):
    obj = s.obj
    assert len(stages) <= TILES, "more stages than the title screen has tiles"

    # --- The stage and its waves, a chip left of the wave countdown -----------------------------
    obj("Canvas/Hud/Stage", [rect((220, 100), anchor=(0, 1), pos=(130, -218)), image(DARK, sprite="chip", raycast=False)])
    obj("Canvas/Hud/Stage/Text", [rect((210, 94)), text("STAGE 1", 34)])

    # --- A stage won ----------------------------------------------------------------------------
    backdrop(s, STAGE_CARD, (0.03, 0.14, 0.08, 0.72))
    c = STAGE_CARD + "/Card"
    card(s, c, (860, 1240))
    for k, (x, y, size) in enumerate([(-210, 470, 170), (0, 500, 200), (210, 470, 170)]):
        obj(f"{c}/Star{k}", [rect((size, size), pos=(x, y)), image((0.2, 0.22, 0.35, 1), sprite="icon_star", raycast=False)])
    obj(c + "/Title", [rect((820, 130), pos=(0, 320)), outlined("STAGE CLEAR!", 92, GOLD, width=5)])
    rows = [("Time", "Time", "0:00"), ("Kills", "Enemies killed", "0"), ("Lost", "Warriors lost", "0")]
    for k, (name, label, value) in enumerate(rows):
        r = f"{c}/{name}"
        obj(r, [rect((740, 96), pos=(0, 190 - k * 108)), image((1, 1, 1, 0.08), sprite="row", raycast=False)])
        obj(r + "/Label", [rect((460, 80), pos=(-120, 0)), text(label, 46, (0.8, 0.88, 1, 1), align=LEFT, bold=False)])
        obj(r + "/Value", [rect((240, 80), pos=(230, 0)), text(value, 54, align=5)])
    for k in range(3):
        r = f"{c}/Rule{k}"
        obj(r, [rect((740, 64), pos=(0, -170 - k * 70))])
        obj(r + "/Star", [rect((54, 54), pos=(-335, 0)), image(GOLD, sprite="icon_star", raycast=False)])
        obj(r + "/Text", [rect((640, 60), pos=(30, 0)), text("", 38, align=LEFT, bold=False)])
    button(s, c + "/Next", (480, 160), (0, -465), "Managers/Stages", "Next", GOLD, "NEXT", "icon_play", 72)

    # --- The title screen -------------------------------------------------------------------------
    backdrop(s, TITLE, (0.04, 0.06, 0.16, 0.86))
    c = TITLE + "/Card"
    card(s, c, (900, 1500), top=40)
    title(s, c + "/Title", "BASE DEFENCE", 680, width=700)
    obj(c + "/Reached", [rect((820, 80), pos=(0, 540)), text("Stage 1 of 10 reached", 48, (0.85, 0.9, 1, 1), bold=False)])
    for i in range(TILES):
        row, col = divmod(i, 5)
        t = f"{c}/Stage{i + 1}"
        obj(t, [rect((150, 200), pos=(-320 + 160 * col, 360 - 220 * row)), image((0.3, 0.36, 0.62, 1), sprite="button"),
                comp("Button", target="Managers/Title", action="Pick", argument=str(i + 1))],
            active=i < len(stages))
        obj(t + "/Number", [rect((140, 90), pos=(0, 38)), outlined(str(i + 1), 72)])
        for k in range(3):
            obj(f"{t}/Star{k}", [rect((44, 44), pos=(-46 + 46 * k, -22)), image((0.1, 0.12, 0.22, 1), sprite="icon_star",
                                                                            raycast=False)])
        obj(t + "/Time", [rect((150, 44), pos=(0, -70)), text("", 30, (0.9, 0.94, 1, 1), bold=False)])
        obj(t + "/Lock", [rect((80, 80), pos=(0, -40)), image((0.62, 0.66, 0.8, 1), sprite="icon_lock", raycast=False)],
            active=False)
    obj(c + "/Picked", [rect((820, 80), pos=(0, 0)), text("", 46)])
    # Hidden until a saved game can be taken up again.
    button(s, c + "/Continue", (560, 150), (0, -190), "Managers/Title", "Continue", (0.85, 0.88, 0.96, 1), "CONTINUE",
           "icon_play", 60, active=False)
    button(s, c + "/Play", (560, 170), (0, -390), "Managers/Title", "Play", GOLD, "PLAY", "icon_play", 76)
    button(s, c + "/Settings", (560, 150), (0, -590), "Managers/Title", "Settings", (0.85, 0.88, 0.96, 1), "SETTINGS",
           "icon_gear", 60)

    # --- What drives them ---------------------------------------------------------------------------
    obj("Managers/Stages", [comp("StageDirector", stages=stages)])
    w = STAGE_CARD + "/Card"
    obj("Managers/StageHud", [comp("StageHud", chipText="Canvas/Hud/Stage/Text", titleText=w + "/Title",
                                   timeText=w + "/Time/Value", killsText=w + "/Kills/Value", lostText=w + "/Lost/Value",
                                   starImages=[f"{w}/Star{k}" for k in range(3)],
                                   starRules=[f"{w}/Rule{k}/Text" for k in range(3)], nextText=w + "/Next/Label")])
    obj("Managers/Title", [comp("TitleScreen", panel=TITLE, reachedText=c + "/Reached", pickedText=c + "/Picked",
                                tiles=[f"{c}/Stage{i + 1}" for i in range(TILES)],
                                tileTimes=[f"{c}/Stage{i + 1}/Time" for i in range(TILES)],
                                tileStars=[f"{c}/Stage{i + 1}/Star{k}" for i in range(TILES) for k in range(3)],
                                tileLocks=[f"{c}/Stage{i + 1}/Lock" for i in range(TILES)],
                                continueButton=c + "/Continue", menu="Managers/Pause")])
