#pragma once
// The sled command over the scene (the sled geometry of one model is
// SledBuilder's).
#include <QPointF>
#include <QString>
#include <QVector>

class ModelManager;

// Builds or rebuilds the sled of every model with supports: refused (false,
// with the reason) while a job holds the busy flag. Sets the ring-rotation
// angles to zero when a bottom triangle was made.
bool onCreateSled(ModelManager &scene, const QVector<QPointF> &footCircle, QString *refusal = nullptr);
