#pragma once
#include "kit/Meta/View.h"
#include "platform/ui/Text.h"

// An on-screen keyboard that types a word of at most m_MaxCharCount characters into a label.
class VirtualKeyboardView final : public Zephyr::Meta::View<VirtualKeyboardView> {
public:
    Ref<Text> m_InputField;
    int m_MaxCharCount = 20;

    void Show(std::string callerFilePath = __builtin_FILE()) override;
    void OnLetterPressed(const std::string& _Letter);
    void OnBackslash();
    void OnClear();
    const std::string& word() const { return m_Word; }

    void Fields(FieldVisitor& f) override {
        View::Fields(f);
        BD_FIELDS(f, m_InputField, m_MaxCharCount, m_Word);
    }
    bool Invoke(const std::string& action, const std::string& argument) override;

private:
    void ShowWord();
    std::string m_Word;  // UTF-8; counted and shortened by characters, not bytes
};
