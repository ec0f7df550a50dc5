#pragma once
#include "kit/View-Failure/Scripts/UI/FailureView.h"

// Shows the failure view on its first frame.
class DemoViewFailure final : public Component {
public:
    Ref<FailureView> failureView;

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, failureView); }

private:
    void OnFirstFrame() override {
        if (FailureView* v = failureView.get()) v->Show();
    }
};
