#pragma once
#include "kit/View-Failure/Scripts/UI/FailureView.h"

// Shows the failure view on its first frame.
class DemoViewFailure final : public Component {
public:
    Ref<FailureView> failureView;

    void Fields(FieldVisitor& f) override { f.Field("failureView", failureView); }

private:
    void OnFirstFrame() override {
        if (FailureView* v = failureView.get()) v->Show();
    }
};
