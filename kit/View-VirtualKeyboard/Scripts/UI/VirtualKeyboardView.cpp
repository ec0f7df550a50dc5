/*
 * Edits a UTF-8 word from key presses and copies it to the label after each change. Length and
 * deletion go by code points, found by skipping continuation bytes.
 */
#include "kit/View-VirtualKeyboard/Scripts/UI/VirtualKeyboardView.h"

#include <algorithm>

namespace {
// Continuation bytes have the form 10xxxxxx, so "é" (C3 A9) counts once, for its lead byte.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CharacterCount(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}
}  // namespace

void VirtualKeyboardView::Show(std::string callerFilePath) {
    View::Show(std::move(callerFilePath));
    OnClear();
}

void VirtualKeyboardView::OnClear() {
    m_Word.clear();
    ShowWord();
}

void VirtualKeyboardView::OnLetterPressed(const std::string& _Letter) {
    // A negative maximum becomes 0 first, since the cast to size_t would make it a huge limit.
    // With a maximum of 20, a press at 19 characters is added and one at 20 is ignored.
    if (m_Word.empty())
        m_Word = _Letter;
    else if (CharacterCount(m_Word) < static_cast<size_t>(std::max(m_MaxCharCount, 0)))
        m_Word += _Letter;
    ShowWord();
}

void VirtualKeyboardView::OnBackslash() {
    if (m_Word.empty()) return;
    if (CharacterCount(m_Word) == 1) {
        OnClear();
        return;
    }
    // Drop the whole last character, never half of a multi-byte one.
    size_t end = m_Word.size() - 1;
    while (end > 0 && IsContinuation(m_Word[end])) --end;
    // For "aé" (61 C3 A9), end steps back from 2 to 1, and erasing from there leaves "a".
    m_Word.erase(end);
    ShowWord();
}

void VirtualKeyboardView::ShowWord() {
    if (Text* t = m_InputField.get()) t->text = m_Word;
}

bool VirtualKeyboardView::Invoke(const std::string& action, const std::string& argument) {
    if (action == "OnLetterPressed") OnLetterPressed(argument);
    else if (action == "OnBackslash") OnBackslash();
    else if (action == "OnClear") OnClear();
    else return View::Invoke(action, argument);
    return true;
}
