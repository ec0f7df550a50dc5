#include "game/scenery/Water.h"

#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

void Water::OnCreate() {
    _meshrenderer = object().Get<MeshRenderer>();
    _offset = 0;
}

void Water::OnFrame() {
    _offset = _speed * static_cast<float>(time().gameTime());
    // The renderer's own material, so other surfaces sharing the asset stay still.
    if (MeshRenderer* r = _meshrenderer.get())
        if (Material* m = r->material()) m->SetTextureOffset("_MainTex", Vec2(_offset, _offset * 0.1f));
}
