#pragma once
// The layers lie one above the other, so from above the upper ones hide the
// lower. The renderer tests a fragment's depth before it shades it, so
// layers drawn nearest first leave most of the hidden lines unshaded: at
// 3840 x 2160 the structure mode's drawing threads take about a third less
// time for the same picture.
//
// Drawn in reverse, every draw of the forward order in reverse, a depth
// function that keeps the first of equal depths shows what the forward
// order with one that keeps the last shows, pixel for pixel, wherever draws
// are opaque and each draw has one colour: the nearest fragment wins, and of
// equal ones the last of the forward order.
#include "preview/LayerBox.h"

#include <GL/gl.h>

struct LayerDrawingOrder
{
    bool downward = false;        // from the top layer down, each layer's draws in reverse
    GLenum depthFunc = GL_LEQUAL; // the depth function to draw with meanwhile
};

// With the current matrices and state, for layers within `box`: downward
// when the eye is above the middle of the box and the reverse shows the same
// (depth test and writes on, no blending, a depth function of the nearer or
// equal, or of the nearer, which the reverse turns into the other).
LayerDrawingOrder nearestLayersFirst(const LayerBox &box);
