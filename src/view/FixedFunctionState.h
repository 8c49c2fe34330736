#pragma once
// The fixed-function state a lit, opaque draw depends on (matrices, lights,
// material, the switches that shape its pixels), read from the current
// context so that another context can draw with exactly the same state.
// Light positions and spot directions are kept as the driver holds them, in
// eye coordinates, and given back under an identity model-view matrix.
#include <string>

struct FixedFunctionState
{
    struct Light
    {
        bool on = false;
        float ambient[4] = {}, diffuse[4] = {}, specular[4] = {}, position[4] = {};
        float spotDirection[3] = {};
        float spotExponent = 0, spotCutoff = 180;
        float attenuation[3] = {1, 0, 0};
    };
    struct Material
    {
        float ambient[4] = {}, diffuse[4] = {}, specular[4] = {}, emission[4] = {};
        float shininess = 0;
    };

    // Reads the state of the current context.
    static FixedFunctionState capture();
    // Sets it in the current context (a context of the same share group).
    void apply() const;
    // Every field's bytes, one after the other, in two parts: the viewport
    // and matrices, and the rest (what two views of one scene share). Equal
    // keys draw equal pixels.
    std::string viewKey() const;
    std::string keyBesidesView() const;

    // False when a switch this record does not copy is on (texturing, fog,
    // clip planes, alpha or stencil test, line stipple...): the draw cannot be repeated
    // elsewhere with the same pixels.
    bool copyable = true;
    // Of the framebuffer drawn into: a copy draws into one with as many.
    int samples = 0;
    int viewport[4] = {};
    float projection[16] = {};
    float modelview[16] = {};
    Light lights[8];
    float modelAmbient[4] = {};
    int localViewer = 0, twoSide = 0, colorControl = 0;
    Material front, back;
    float currentColor[4] = {1, 1, 1, 1};
    bool lighting = false, colorMaterial = false, normalize = false, rescaleNormal = false;
    int colorMaterialFace = 0, colorMaterialParameter = 0;
    int shadeModel = 0;
    bool cullFace = false;
    int cullFaceMode = 0, frontFace = 0;
    bool depthTest = false, depthMask = true;
    int depthFunc = 0;
    float depthRange[2] = {0, 1};
    int polygonMode[2] = {};
    bool blend = false;
    int blendSource = 0, blendDestination = 0;
    bool lineSmooth = false;
    float lineWidth = 1;
};
