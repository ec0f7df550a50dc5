#include "platform/render/UiGeometry.h"

#include "platform/render/Texture.h"

void UiDrawList::Add(const std::shared_ptr<Texture>& texture, bool world, const UiVertex* v, size_t count,
                     bool depthTest) {
    depthTest = depthTest && world;
    if (batches.empty() || batches.back().texture != texture || batches.back().world != world ||
        batches.back().depthTest != depthTest)
        batches.push_back({texture, world, depthTest, {}});
    batches.back().vertices.insert(batches.back().vertices.end(), v, v + count);
}

size_t UiDrawList::triangleCount() const {
    size_t n = 0;
    for (const UiBatch& b : batches) n += b.vertices.size() / 3;
    return n;
}

std::shared_ptr<Texture> WhiteTexture() {
    static const std::shared_ptr<Texture> white = textures::White();
    return white;
}
