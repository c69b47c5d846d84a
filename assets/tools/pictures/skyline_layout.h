// Where the skyline's parts meet: the buildings stand on the quay, the river mirrors what is
// above it.
#pragma once

namespace pictures {

constexpr int kSkyWidth = 800;
constexpr int kSkyHeight = 600;
constexpr int kWaterline = 508;  // first row of the river
constexpr int kQuayHeight = 6;   // dark embankment just above the water

}  // namespace pictures
