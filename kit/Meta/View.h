#pragma once
#include <charconv>
#include <functional>
#include <string>
#include <vector>

#include "kit/Pattern/SingletonMB.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"

namespace Zephyr::Meta {

// The numbers of a button's argument, separated by commas or spaces ("7, 12", "1 0.7 0.2 1");
// empty when any part is not a number.
inline std::vector<float> ArgumentNumbers(const std::string& argument) {
    std::vector<float> numbers;
    size_t at = 0;
    while ((at = argument.find_first_not_of(", ", at)) != std::string::npos) {
        const size_t end = std::min(argument.find_first_of(", ", at), argument.size());
        double v = 0;  // the browser's library reads no float
        const auto r = std::from_chars(argument.data() + at, argument.data() + end, v);
        if (r.ec != std::errc() || r.ptr != argument.data() + end) return {};
        numbers.push_back(static_cast<float>(v));
        at = end;
    }
    return numbers;
}

// Says that a view's operation could not run with the argument a button gave it.
inline void WarnBadArgument(const char* view, const std::string& action, const std::string& argument,
                            const char* expected) {
    logging::Warning(std::string(view) + ": " + action + " takes " + expected + ", not '" + argument + "'");
}

// Handlers added with += run, in order, each time the event is raised.
template <class Handler>
class Event {
public:
    void operator+=(Handler h) { handlers_.push_back(std::move(h)); }
    void Raise() const {
        const auto copy = handlers_;  // a handler may add another
        for (const Handler& h : copy)
            if (h) h();
    }

private:
    std::vector<Handler> handlers_;
};

// A screen view that fades a group of on-screen elements in and out. It starts hidden; while
// it fades, and while hidden, it ignores input. One per scene, by its own type T.
template <class T>
class View : public Pattern::SingletonMB<T> {
public:
    using StateEvent = std::function<void()>;

    Event<StateEvent> OnHide;
    Event<StateEvent> OnShow;
    Event<StateEvent> OnTransitionFinished;  // a fade completed

    float m_FadeInDuration = 0.3f;
    float m_FadeOutDuration = 0.3f;
    Ref<CanvasGroup> m_Group;

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, m_FadeInDuration, m_FadeOutDuration, m_Group);
    }

    // Hidden at once: transparent and ignoring input.
    virtual void Init() {
        m_Visible = false;
        if (CanvasGroup* g = m_Group.get()) {
            g->alpha = 0;
            g->interactable = false;
            g->blocksRaycasts = false;
        }
    }
    // Starts a fade-in; callerFilePath names the calling source file and is not used.
    virtual void Show(std::string callerFilePath = __builtin_FILE()) {
        (void)callerFilePath;
        StartTransition(true);
        OnShow.Raise();
    }
    virtual void Hide() {
        if (m_Visible) StartTransition(false);
        OnHide.Raise();
    }

    bool visible() const { return m_Visible; }
    bool inTransition() const { return m_InTransition; }

    // Buttons bound in scene data: "Show" and "Hide".
    bool Invoke(const std::string& action, const std::string& argument) override {
        if (action == "Show") Show(argument);
        else if (action == "Hide") Hide();
        else return false;
        return true;
    }

protected:
    void OnCreate() override { Init(); }
    void OnFrame() override {
        if (!m_InTransition) return;
        const double elapsed = this->time().gameTime() - m_StartTime;
        // A zero-length fade is over at the first frame after it starts.
        const double t = m_Duration > 0 ? elapsed / m_Duration : 1.0;
        CanvasGroup* g = m_Group.get();
        if (t < 1) {
            if (g) g->alpha = static_cast<float>(m_Visible ? t : 1 - t);
            return;
        }
        m_InTransition = false;
        if (g) {
            g->alpha = m_Visible ? 1.0f : 0.0f;
            g->interactable = m_Visible;
            g->blocksRaycasts = m_Visible;
        }
        OnTransitionFinished.Raise();
    }

    bool m_Visible = false;

private:
    void StartTransition(bool v) {
        m_Visible = v;
        m_StartTime = this->time().gameTime();
        m_InTransition = true;
        m_Duration = v ? m_FadeInDuration : m_FadeOutDuration;
        if (CanvasGroup* g = m_Group.get()) {
            g->interactable = false;
            g->blocksRaycasts = false;
        }
    }

    double m_StartTime = 0;
    float m_Duration = 0;
    bool m_InTransition = false;
};

}  // namespace Zephyr::Meta
