/*
 * Declares a view that holds a button hub, an icon and a reward sprite, replaces the base Show,
 * and has handlers for continuing and for a rewarded video, the latter told whether the video
 * completed.
 */
#pragma once
#include "kit/Meta/View.h"
#include "kit/Visual/UI/Button/ButtonHub.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

// The success screen: always offers the rewarded video.
class SuccessView final : public Zephyr::Meta::View<SuccessView> {
public:
    Ref<Zephyr::Visual::UI::Button::ButtonHub> buttonHub;
    Ref<Image> icon;
    AssetRef<Texture> spriteReward;

    void Show(std::string callerFilePath = __builtin_FILE()) override;
    void OnContinueButton();
    void OnRewardedVideoCompleted(bool _completed);

    void Fields(FieldVisitor& f) override;
    bool Invoke(const std::string& action, const std::string& argument) override;
};
