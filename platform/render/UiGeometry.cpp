/*
 * Gathers interface triangles into batches, keeping their drawing order. Add looks only at the
 * last batch, since joining an earlier one would draw the triangles too soon.
 */
#include "platform/render/UiGeometry.h"

#include <algorithm>

#include "platform/render/Texture.h"

void UiDrawList::Add(const std::shared_ptr<Texture>& texture, bool world, const UiVertex* v, size_t count,
                     bool depthTest) {
    if (count == 0) return;
    // Overlay triangles drop the flag, so it cannot split their batches.
    depthTest = depthTest && world;
    size_t slot = 0;
    UiBatch* b = batches.empty() || batches.back().world != world || batches.back().depthTest != depthTest
                     ? nullptr
                     : &batches.back();
    if (b) {
        // A texture not found gives the list's size, which is the index push_back fills next; a
        // ninth texture starts a new batch.
        slot = static_cast<size_t>(std::find(b->textures.begin(), b->textures.end(), texture) - b->textures.begin());
        if (slot == b->textures.size()) {
            if (slot < UiBatch::kTextures) b->textures.push_back(texture);
            else b = nullptr;
        }
    }
    if (!b) {
        batches.push_back({{texture}, world, depthTest, {}});
        b = &batches.back();
        slot = 0;
    }
    const size_t first = b->vertices.size();
    b->vertices.insert(b->vertices.end(), v, v + count);
    for (size_t i = first; i < b->vertices.size(); ++i) b->vertices[i].slot = static_cast<float>(slot);
}

size_t UiDrawList::triangleCount() const {
    size_t n = 0;
    for (const UiBatch& b : batches) n += b.vertices.size() / 3;
    return n;
}

std::shared_ptr<Texture> WhiteTexture() {
    // One shared instance: Add compares textures by pointer, so untextured quads can share a slot.
    static const std::shared_ptr<Texture> white = textures::White();
    return white;
}
