#pragma once
// Coloured points laid into the frame: a picture's pixels, each a point at
// its place, drawn without light, texture or blending, depth-tested and
// written like any draw, so that what is drawn afterwards is tested against
// them. Saves the context's state and both matrices while it lasts and gives
// them back at its end. GUI thread, the view's context current.
#include <cstddef>
#include <cstdint>

class PointsDrawing
{
public:
    // `depthFunc`: the depth test's function.
    explicit PointsDrawing(unsigned depthFunc);
    ~PointsDrawing();
    PointsDrawing(const PointsDrawing &) = delete;
    PointsDrawing &operator=(const PointsDrawing &) = delete;

    // Points [first, first + count) of `places` (x, y, z of each) in
    // `colours` (RGBA bytes), `size` pixels wide. Nothing is copied.
    void draw(const float *places, const std::uint32_t *colours, float size, std::size_t first,
              std::size_t count) const;
};
