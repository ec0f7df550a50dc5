/*
 * Opens the keyboard view on the first frame and then lets two keys show or hide it. Showing it
 * again also empties the typed word.
 */
#include "kit/View-VirtualKeyboard/Demo/Scripts/Demo_VirtualKeyboard.h"

#include "platform/core/Engine.h"

void Demo_VirtualKeyboard::OnFirstFrame() {
    if (VirtualKeyboardView* v = VirtualKeyboardView::Instance()) v->Show();
}

void Demo_VirtualKeyboard::OnFrame() {
    const Input& in = engine().input();
    VirtualKeyboardView* v = VirtualKeyboardView::Instance();
    if (!v) return;
    if (in.keyDown("s"))
        v->Show();
    else if (in.keyDown("h"))
        v->Hide();
}
