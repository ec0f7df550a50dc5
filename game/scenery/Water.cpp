#include "game/scenery/Water.h"

#include "platform/render/MeshRenderer.h"

void Water::OnCreate() {
    _meshrenderer = object().Get<MeshRenderer>();
    _offset = 0;
}

void Water::OnFirstFrame() {
    // The renderer's own material, so other surfaces sharing the asset stay still.
    if (MeshRenderer* r = _meshrenderer.get())
        if (Material* m = r->material()) m->textureScroll = Vec2(_speed, _speed * 0.1f);
}
