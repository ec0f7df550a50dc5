"""The stock level's interface beyond the rules' own panels: the wave countdown and banner, the
arrows at the screen's edge, the guide, the pause screen, the settings and the game-over card.
make_level.py calls build_hud(scene, build_shop) after the chips and the stick; the cards (the
shop among them) come after the marks and hints, so they draw over them, and the managers that
drive it all come last.
"""
from scenelib import LEFT, RIGHT, comp, image, key, rect, state, stretch, text, track

DARK = (0.06, 0.08, 0.16, 0.78)
CARD = (0.17, 0.2, 0.36, 0.98)
INK = (0.35, 0.16, 0.05, 1)
GOLD = (1, 0.74, 0.2, 1)
GOLD_TEXT = (1, 0.8, 0.3, 1)  # gold figures on the dark card
ARROWS = 6  # enemies out of view that get an arrow of their own
# The cards: while one is up, the marks and hints under it keep out of sight.
CARDS = ["Canvas/Upgrades", "Canvas/GameOver", "Canvas/Pause", "Canvas/Settings", "Canvas/StageWon", "Canvas/Title"]


def under_cards():
    return [comp("CanvasGroup"), comp("UnderCards", cards=CARDS)]


def outlined(value, size, color=(1, 1, 1, 1), align=4, bold=True, width=4, rim=(0.05, 0.05, 0.1, 0.9)):
    t = text(value, size, color, align=align, bold=bold)
    t["fields"].update(outlineWidth=width, outlineColor=list(rim))
    return t


def button(s, path, size, pos, target, action, color, label=None, icon=None, label_size=64, active=None, anchor=(0.5, 0.5)):
    s.obj(path, [rect(size, anchor=anchor, pos=pos), image(color, sprite="button"),
                 comp("Button", target=target, action=action)], active=active)
    if icon:
        x = -size[0] / 2 + 80 if label else 0
        s.obj(path + "/Icon", [rect((76, 76), pos=(x, 6)), image(INK if label else (1, 1, 1, 1), sprite=icon, raycast=False)])
    if label:
        s.obj(path + "/Label", [rect((size[0] - 60, size[1] - 20), pos=(40 if icon else 0, 6)), text(label, label_size, INK)])


def backdrop(s, path, color):
    """A dimmed screen that takes every press, so nothing under it (the stick) sees one."""
    s.obj(path, [stretch(), image(color), comp("Button")], active=False)


def card(s, path, size, top=170, bottom=40):
    s.obj(path, [rect(size), image(CARD, sprite="panel"), comp("ScreenFit", margin=30, top=top, bottom=bottom)])


def title(s, path, value, y, width=620):
    s.obj(path, [rect((width, 150), pos=(0, y)), image(GOLD, sprite="ribbon", raycast=False)])
    s.obj(path + "/Text", [rect((width - 40, 120), pos=(0, 4)), text(value, 72, INK)])


def stat_rows(s, card_path, rows, top=190, step=108, width=740, best=None):
    """Rows of a result card: a label on the left and a value on the right, one per
    (name, label, value); the row named `best` stands out in gold."""
    for k, (name, label, value) in enumerate(rows):
        r = f"{card_path}/{name}"
        highlight = name == best
        s.obj(r, [rect((width, 96), pos=(0, top - k * step)),
                  image((1, 1, 1, 0.16 if highlight else 0.08), sprite="row", raycast=False)])
        s.obj(r + "/Label", [rect((width - 280, 80), pos=(-120, 0)), text(label, 46, (0.86, 0.92, 1, 1), align=LEFT, bold=False)])
        s.obj(r + "/Value", [rect((240, 80), pos=(width / 2 - 140, 0)),
                             text(value, 54, GOLD_TEXT if highlight else (1, 1, 1, 1), align=RIGHT)])


def hint_row(s, path, y, width=740):
    """A tip on a result card: one line the game writes, on a gold-edged strip."""
    s.obj(path, [rect((width, 110), pos=(0, y)), image((1, 0.74, 0.2, 0.22), sprite="row", raycast=False)])
    s.obj(path + "/Text", [rect((width - 50, 100)), text("Tip", 40, (1, 0.93, 0.7, 1), bold=True)])


def result_card(s, root, dim, icon, heading, heading_color, subtitle, rows, best=None, width=860, icon_name="Icon"):
    """The card at the end of a level: a dimmed screen, an icon, a heading, a subtitle, the run's
    figures as rows and a tip strip, as tall as they need; returns the card's path and the
    height at which its button goes."""
    s.obj(root, [stretch(), image(dim)], active=False)
    c = root + "/Card"
    height = 700 + len(rows) * 108
    card(s, c, (width, height))
    top = height / 2
    s.obj(f"{c}/{icon_name}", [rect((150, 150), pos=(0, top - 100)), image((1, 1, 1, 1), sprite=icon, raycast=False)])
    s.obj(c + "/Title", [rect((width - 40, 130), pos=(0, top - 235)), outlined(heading, 104, heading_color, width=5)])
    s.obj(c + "/Subtitle", [rect((width - 40, 70), pos=(0, top - 320)), text(subtitle, 48, (1, 0.9, 0.85, 1), bold=False)])
    stat_rows(s, c, rows, top=top - 420, best=best)
    hint = top - 420 - len(rows) * 108 - 10
    hint_row(s, c + "/Hint", hint)
    return c, hint - 150


def build_hud(s, build_shop=None):
    """`build_shop(s)` builds the shop's card, which comes among the cards: over the marks and
    hints, under the end of the game."""
    obj = s.obj

    # --- Head-up display additions ------------------------------------------------------------
    # The next wave: a chip under the counters.
    obj("Canvas/Hud/Wave", [rect((440, 84), anchor=(0.5, 1), pos=(0, -210)), image(DARK, sprite="chip", raycast=False)])
    obj("Canvas/Hud/Wave/Icon", [rect((60, 60), pos=(-175, 0)), image((1, 0.5, 0.45, 1), sprite="icon_sword", raycast=False)])
    obj("Canvas/Hud/Wave/Text", [rect((360, 80), pos=(30, 0)), text("Wave 1 in 1:00", 44)])
    obj("Canvas/Hud/Pause", [rect((112, 112), anchor=(1, 1), pos=(-84, -250)), image(DARK, sprite="disc"),
                             comp("Button", target="Managers/Pause", action="Pause")])
    obj("Canvas/Hud/Pause/Icon", [rect((64, 64)), image((1, 1, 1, 1), sprite="icon_pause", raycast=False)])

    # Enemies out of view: red arrows at the edge of the screen.
    obj("Canvas/EnemyArrows", [stretch()] + under_cards())
    for i in range(ARROWS):
        obj(f"Canvas/EnemyArrows/Arrow{i}", [rect((96, 96)), image((1, 0.32, 0.28, 1), sprite="arrow", raycast=False)],
            active=False)

    # The guide: a hand over the next place, a yellow arrow at the edge when it is out of view,
    # and a hint until the first drag (the hand shows the swipe).
    obj("Canvas/Guide", [stretch()] + under_cards())
    obj("Canvas/Guide/Hand", [rect((150, 150), pivot=(0.47, 0.02)), image((1, 1, 1, 1), sprite="icon_hand", raycast=False)],
        active=False)
    obj("Canvas/Guide/Edge", [rect((120, 120)), image((1, 0.85, 0.2, 1), sprite="arrow", raycast=False)], active=False)
    # On a tall screen it sits in the open ground between the army's line and where the enemies
    # come in, on a wide one along the bottom; the hand swipes beside the words, over no label.
    obj("Canvas/Guide/DragHint", [rect((900, 160), anchor=(0.5, 0.62)),
                                  comp("OrientationAnchor", portrait=[0.5, 0.62], landscape=[0.5, 0.07])])
    obj("Canvas/Guide/DragHint/Text", [rect((700, 100), pos=(-90, 0)), outlined("Drag anywhere to move", 56)])
    swipe = 1.4
    # The swipe's positions are offsets from where the hand stands.
    obj("Canvas/Guide/DragHint/Hand", [rect((130, 130), pos=(355, -45)), image((1, 1, 1, 1), sprite="icon_hand", raycast=False),
                                       comp("Animator", states=[state("swipe", swipe, [
                                           track("", "localPosition", key(0, [-10, -10, 0]), key(swipe * 0.6, [45, 50, 0]),
                                                 key(swipe, [-10, -10, 0]))], loop=True, default=True)])])

    # A wave starts: a banner low on a tall screen, clear of the character (at the centre, or a
    # little lower in the opening view), of the arrows along the top edge and of the drag hint; on
    # a wide one, whose view stands back to the enemies with the character low, between the two.
    obj("Canvas/Banner", [rect((860, 170), anchor=(0.5, 0.22)),
                          comp("OrientationAnchor", portrait=[0.5, 0.22], landscape=[0.5, 0.42])] + under_cards(),
        active=False)
    obj("Canvas/Banner/Back", [rect((860, 170)), image((0.75, 0.12, 0.12, 0.92), sprite="ribbon", raycast=False)])
    obj("Canvas/Banner/Text", [rect((700, 140), pos=(0, 6)), outlined("Enemies incoming!", 70, (1, 0.95, 0.85, 1), width=5)])

    if build_shop:
        build_shop(s)

    # --- Game over: a card with the run's figures -----------------------------------------------
    end = "Canvas/GameOver"
    # "Fell in wave" is the wave the character fell in; "Waves survived" those before it, as the
    # run's report counts them.
    c, button_y = result_card(s, end, (0.25, 0.02, 0.04, 0.72), "icon_skull", "GAME OVER", (1, 0.42, 0.36, 1),
                              "Your hero has fallen",
                              [("Time", "Time survived", "0:00"), ("Waves", "Fell in wave", "0"),
                               ("Survived", "Waves survived", "0"), ("Kills", "Enemies killed", "0"),
                               ("Warriors", "Warriors made", "0"), ("Best", "Best time", "0:00")],
                              best="Best", icon_name="Skull")
    obj(f"{c}/Best/New", [rect((210, 60), pos=(90, 46)), image((0.3, 0.82, 0.35, 1), sprite="chip", raycast=False)],
        active=False)
    obj(f"{c}/Best/New/Text", [rect((200, 56)), text("NEW BEST!", 36)])
    obj(c + "/Retry", [rect((480, 150), pos=(0, button_y)), image(GOLD, sprite="button"),
                       comp("Button", target="Managers/Ui", action="Retry")])
    obj(c + "/Retry/Icon", [rect((80, 80), pos=(-140, 6)), image(INK, sprite="icon_retry", raycast=False)])
    obj(c + "/Retry/Label", [rect((300, 120), pos=(50, 6)), text("RETRY", 72, INK)])

    # --- Pause ------------------------------------------------------------------------------------
    pause = "Canvas/Pause"
    backdrop(s, pause, (0.03, 0.05, 0.12, 0.7))
    c = pause + "/Card"
    card(s, c, (760, 900), top=40)
    title(s, c + "/Title", "PAUSED", 400)
    for k, (name, label, icon, action) in enumerate([("Resume", "RESUME", "icon_play", "Resume"),
                                                     ("Retry", "RETRY", "icon_retry", "Retry"),
                                                     ("Settings", "SETTINGS", "icon_gear", "OpenSettings")]):
        button(s, f"{c}/{name}", (560, 150), (0, 170 - k * 200), "Managers/Pause", action,
               GOLD if name == "Resume" else (0.85, 0.88, 0.96, 1), label, icon, 60)

    # --- Settings -----------------------------------------------------------------------------------
    settings = "Canvas/Settings"
    backdrop(s, settings, (0.03, 0.05, 0.12, 0.7))
    c = settings + "/Card"
    # Eight rows, short enough to leave the bottom corner (the frame-rate counter) clear at 540 x 960.
    card(s, c, (900, 1500), top=40)
    title(s, c + "/Title", "SETTINGS", 700)
    row_y = lambda k: 525 - k * 132
    obj(f"{c}/Volume", [rect((820, 122), pos=(0, row_y(0))), image((1, 1, 1, 0.08), sprite="row", raycast=False)])
    obj(f"{c}/Volume/Label", [rect((330, 80), pos=(-225, 0)), text("Volume", 48, align=LEFT)])
    button(s, f"{c}/Volume/Down", (100, 100), (40, 0), "Managers/Settings", "VolumeDown", (0.85, 0.88, 0.96, 1), "-", None, 64)
    obj(f"{c}/Volume/Bar", [rect((180, 34), pos=(200, 0)), image((0, 0, 0, 0.35), sprite="chip", raycast=False)])
    obj(f"{c}/Volume/Bar/Fill", [rect((180, 34)), image((0.45, 0.85, 1, 1), fill=1, method=1, raycast=False)])
    obj(f"{c}/Volume/Bar/Text", [rect((180, 60), pos=(0, 44)), text("100%", 40)])
    button(s, f"{c}/Volume/Up", (100, 100), (360, 0), "Managers/Settings", "VolumeUp", (0.85, 0.88, 0.96, 1), "+", None, 64)
    toggles = [("Mute", "Mute", "ToggleMute"), ("Vibration", "Vibration", "ToggleVibration"),
               ("FrameRate", "Show frame rate", "ToggleFrameRate"), ("Focus", "Pause when unfocused", "TogglePauseOnFocusLoss"),
               ("Shadows", "Shadows", "ToggleShadows"), ("Motion", "Reduce motion", "ToggleReduceMotion"),
               ("FullResolution", "Full resolution", "ToggleFullResolution")]
    for k, (name, label, action) in enumerate(toggles, start=1):
        r = f"{c}/{name}"
        obj(r, [rect((820, 122), pos=(0, row_y(k))), image((1, 1, 1, 0.08), sprite="row", raycast=False)])
        obj(r + "/Label", [rect((520, 80), pos=(-135, 0)), text(label, 42, align=LEFT)])
        obj(r + "/Switch", [rect((190, 96), pos=(290, 0)), image((0.12, 0.14, 0.26, 1), sprite="button"),
                            comp("Button", target="Managers/Settings", action=action)])
        obj(r + "/Switch/Text", [rect((180, 80), pos=(0, 4)), text("ON", 50)])
    button(s, c + "/Back", (420, 140), (0, -622), "Managers/Pause", "CloseSettings", GOLD, "BACK", None, 64)

    # --- The ground arrow of the guide: flat at the character's feet ------------------------------
    obj("GuideArrow", active=False)
    obj("GuideArrow/Mark", [comp("Canvas", renderMode=1, referenceWidth=160, referenceHeight=160, unitsPerPixel=0.01,
                                 depthTest=True)], rot=(90, 0, 0))
    obj("GuideArrow/Mark/Image", [rect((160, 160)), image((1, 0.88, 0.25, 0.9), sprite="ground_arrow", raycast=False)])

    # --- What drives all of it -----------------------------------------------------------------------
    obj("Managers/Hud", [comp("HudCounters", woodText="Canvas/Hud/Carried/Shown", moneyText="Canvas/Hud/Coins/Shown",
                              goldText="Canvas/Hud/Gold/Value", woodChip="Canvas/Hud/Carried", moneyChip="Canvas/Hud/Coins",
                              goldChip="Canvas/Hud/Gold", gameData="GameData", flyer="ChipFlyer", coinIcon="icon_coin",
                              cashIcon="icon_cash"),
                         comp("WaveAlert", countdownText="Canvas/Hud/Wave/Text", countdownChip="Canvas/Hud/Wave",
                              banner="Canvas/Banner", bannerText="Canvas/Banner/Text",
                              arrows=[f"Canvas/EnemyArrows/Arrow{i}" for i in range(ARROWS)],
                              keepClear=["Canvas/Hud/Pause", "Canvas/Hud/ZoomOut", "Canvas/Hud/ZoomIn"])])
    obj("Managers/Feel", [comp("HitFeedback", edge="Canvas/HitEdge", damageText="DamageText", killPop="KillPop")])

    obj("Managers/Guide", [comp("Guide", hand="Canvas/Guide/Hand", edgeArrow="Canvas/Guide/Edge", groundArrow="GuideArrow",
                                dragHint="Canvas/Guide/DragHint")])
    obj("Managers/Settings", [comp("GameSettings", volumeText="Canvas/Settings/Card/Volume/Bar/Text",
                                   volumeBar="Canvas/Settings/Card/Volume/Bar/Fill",
                                   muteText="Canvas/Settings/Card/Mute/Switch/Text",
                                   vibrationText="Canvas/Settings/Card/Vibration/Switch/Text",
                                   frameRateText="Canvas/Settings/Card/FrameRate/Switch/Text",
                                   focusText="Canvas/Settings/Card/Focus/Switch/Text",
                                   shadowsText="Canvas/Settings/Card/Shadows/Switch/Text",
                                   reduceMotionText="Canvas/Settings/Card/Motion/Switch/Text",
                                   fullResolutionText="Canvas/Settings/Card/FullResolution/Switch/Text",
                                   frameRate="FrameRate")])
    obj("Managers/Pause", [comp("PauseMenu", overlay=pause, settingsPanel=settings, pauseButton="Canvas/Hud/Pause")])
    c = end + "/Card"
    obj("Managers/Summary", [comp("GameOverSummary", timeText=c + "/Time/Value", wavesText=c + "/Waves/Value",
                                  killsText=c + "/Kills/Value", warriorsText=c + "/Warriors/Value",
                                  bestText=c + "/Best/Value", newBest=c + "/Best/New", causeText=c + "/Subtitle",
                                  survivedText=c + "/Survived/Value",
                                  hintText=c + "/Hint/Text")])
