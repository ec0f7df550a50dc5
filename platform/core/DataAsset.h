#pragma once
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/SceneFile.h"

// Registers a plain record type T (with `static constexpr const char* kAssetKind` and
// `void Fields(FieldVisitor&)`) as an asset read from `assets/<folder>/NAME.json`, an object
// of its fields. Every user of a name shares one record.
template <class T>
void RegisterDataAsset(const std::string& folder) {
    Assets::AddKindEverywhere(T::kAssetKind, [folder](Assets& assets) {
        assets.RegisterKind(T::kAssetKind, folder, ".json",
                            [](Assets& a, const std::string& name, const std::string& path) -> std::shared_ptr<Asset> {
                                auto record = std::make_shared<T>();
                                record->name = name;
                                scenefile::ReadRecord(scenefile::ParseFile(path), path, a,
                                                      [&](FieldVisitor& v) { record->Fields(v); });
                                return record;
                            });
    });
}
