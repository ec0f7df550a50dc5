#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace Zephyr::Visual::UI::Button {

// A named set of buttons shown and hidden together.
class AbstractButtonHubState {
public:
    std::string name;
    std::vector<Ref<::Button>> buttonHandlers;

    const std::string& StateName() const { return name; }
    void Show() { SetShown(true); }
    void Hide() { SetShown(false); }

    void Fields(FieldVisitor& f) {
        BD_FIELDS(f, name, buttonHandlers);
    }

private:
    void SetShown(bool shown) {
        for (const Ref<::Button>& handler : buttonHandlers)
            if (::Button* b = handler.get()) b->object().SetActive(shown);
    }
};

// Shows one state of buttons at a time, chosen by name.
template <class TState>
class AbstractButtonHub : public Component {
public:
    std::vector<TState> states;

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, states); }

    // Shows the first state of that name (names compare exactly); unknown names change nothing.
    void Show(const std::string& stateName) {
        if (states.empty()) return;
        for (size_t i = 0; i < states.size(); ++i) {
            if (states[i].StateName() != stateName) continue;
            if (static_cast<int>(i) == curState) return;
            if (TState* cur = current()) cur->Hide();
            curState = static_cast<int>(i);
            states[i].Show();
            return;
        }
    }
    void Hide() {
        if (states.empty()) return;
        if (TState* cur = current()) cur->Hide();
        curState = -1;
    }
    // The shown state's buttons, or an empty list.
    std::vector<Ref<::Button>> GetCurrentStateButtons() const {
        if (curState < 0 || curState >= static_cast<int>(states.size())) return {};
        return states[static_cast<size_t>(curState)].buttonHandlers;
    }
    // Name of the shown state, or empty.
    std::string currentStateName() const {
        return curState >= 0 && curState < static_cast<int>(states.size()) ? states[static_cast<size_t>(curState)].name
                                                                            : std::string();
    }

private:
    TState* current() {
        return curState >= 0 && curState < static_cast<int>(states.size()) ? &states[static_cast<size_t>(curState)]
                                                                          : nullptr;
    }
    int curState = -1;  // index into states; -1 is none
};

class ButtonHubState final : public AbstractButtonHubState {};

class ButtonHub final : public AbstractButtonHub<ButtonHubState> {};

}  // namespace Zephyr::Visual::UI::Button
