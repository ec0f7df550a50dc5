#pragma once
#include <optional>
#include <vector>

#include "kit/Meta/View.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// Several contributions drawn as one stacked shape: each registered contributor gets a slot,
// a copy of the slot template under the background, filled to its share and placed after the
// shares before it.
template <class T>
class PercentView : public Zephyr::Meta::View<T> {
public:
    struct PlayerSlot {
        PlayerSlot() = default;
        explicit PlayerSlot(Color color) : m_Color(color) {}
        PlayerSlot(Color color, float percent, Ref<RectTransform> transform, Ref<Image> image)
            : m_Color(color), m_Percent(percent), m_Transform(transform), m_Image(image) {}

        Color m_Color;
        float m_Percent = 0;  // a fraction: 0.25 is a quarter
        Ref<RectTransform> m_Transform;
        Ref<Image> m_Image;
    };

    static constexpr float c_RefreshRate = 0.2f;  // seconds after Show before refreshing starts

    void Show(std::string callerFilePath = __builtin_FILE()) override {
        Zephyr::Meta::View<T>::Show(std::move(callerFilePath));
        m_IsRefreshing = true;
        m_RefreshTime = this->time().gameTime();
    }
    void Hide() override {
        Zephyr::Meta::View<T>::Hide();
        m_IsRefreshing = false;
    }

    // A slot for a new contributor; the index stays its own until it unregisters (then the
    // next newcomer may reuse it).
    int RegisterPlayer(Color _Color) {
        PlayerSlot slot(_Color);
        RectTransform* background = m_Background.get();
        if (background && m_PlayerSlot) {
            SceneObject& copy = this->scene().Instantiate(*m_PlayerSlot, &background->transform());
            slot.m_Transform = copy.Get<RectTransform>();
            slot.m_Image = copy.Get<Image>();
            if (Image* image = slot.m_Image.get()) image->color = _Color;
            background->transform().SetAsFirstSibling();
        }
        for (size_t i = 0; i < m_PlayerSlots.size(); ++i)
            if (!m_PlayerSlots[i]) {
                m_PlayerSlots[i] = slot;
                return static_cast<int>(i);
            }
        m_PlayerSlots.push_back(slot);
        return static_cast<int>(m_PlayerSlots.size()) - 1;
    }
    // Unknown or already empty indexes are ignored.
    void UnregisterPlayer(int _Index) {
        PlayerSlot* slot = At(_Index);
        if (!slot) return;
        if (RectTransform* r = slot->m_Transform.get()) this->Destroy(r->object());
        m_PlayerSlots[static_cast<size_t>(_Index)].reset();
    }
    void UpdatePlayer(int _Index, float _Percent) {
        if (PlayerSlot* slot = At(_Index)) slot->m_Percent = _Percent;
    }

    const PlayerSlot* slot(int index) const { return const_cast<PercentView*>(this)->At(index); }

    void Fields(FieldVisitor& f) override {
        Zephyr::Meta::View<T>::Fields(f);
        BD_FIELDS(f, m_Background, m_PlayerSlot);
    }

protected:
    // Draws one slot whose share starts at `_Percent`, the sum of the shares before it.
    virtual void RefreshSlot(PlayerSlot& _Slot, float _Percent) {
        (void)_Percent;
        if (Image* image = _Slot.m_Image.get()) image->fillAmount = _Slot.m_Percent;
    }

    void OnLateFrame() override {
        if (!m_IsRefreshing || m_PlayerSlots.empty()) return;
        if (this->time().gameTime() - m_RefreshTime + 1e-9 < c_RefreshRate) return;
        float sum = 0;
        for (auto& entry : m_PlayerSlots) {
            if (!entry) continue;
            RefreshSlot(*entry, sum);
            sum += entry->m_Percent;
        }
    }

    Ref<RectTransform> m_Background;
    AssetRef<Template> m_PlayerSlot;  // a rect transform with an image

private:
    PlayerSlot* At(int index) {
        if (index < 0 || index >= static_cast<int>(m_PlayerSlots.size())) return nullptr;
        auto& entry = m_PlayerSlots[static_cast<size_t>(index)];
        return entry ? &*entry : nullptr;
    }

    std::vector<std::optional<PlayerSlot>> m_PlayerSlots;
    bool m_IsRefreshing = false;
    double m_RefreshTime = 0;
};
