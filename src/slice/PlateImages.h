#pragma once
// The two small images of the plate that a saved print file carries: the
// snapshot cropped to what is drawn and fitted into 340 x 190 pixels, once
// as drawn ("red_screen.bmp") and once in grey ("gray_screen.bmp").
#include <QByteArray>
#include <QImage>
#include <QString>

// Names of the two image files.
extern const char *const RedPlateImageName;
extern const char *const GrayPlateImageName;

// The image of that name in folder (in the working directory when empty).
QString PlateImagePath(const QString &folder, const char *name);

// Scales to a height of 190 or a width of 340, whichever the aspect ratio
// allows, keeping it.
QImage FitPlateImage(const QImage &image);

// Recolours the drawn pixels (alpha not 0) of an RGBA buffer to the target
// colour's hue and saturation with each pixel's own lightness and the given
// alpha, fits the result, encodes it as BMP into out and saves it as
// "gray_screen.bmp" in folder. False when it could not be saved.
bool AdjustColorFromRGBBuffer(QByteArray &out, const char *rgba, int width, int height, int red, int green, int blue,
                              int alpha, int unused, const QString &folder = QString());

void RGB2HSL(int r, int g, int b, float &h, float &s, float &l);
float Hue2RGB(float p, float q, float t);
void HSL2RGB(float h, float s, float l, int &r, int &g, int &b);

enum class PlateImagesResult
{
    Written,
    NothingDrawn,
    WriteFailed
};

// Crops the width x height RGBA snapshot and writes both images into folder
// (the working directory when empty).
PlateImagesResult WritePlateImages(const unsigned char *snapshot, int width, int height,
                                   const QString &folder = QString());

// Removes both images from folder; false when one exists and cannot go.
bool RemovePlateImages(const QString &folder = QString());
