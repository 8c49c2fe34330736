/*
 * Gathers file access, text and number conversion, Base64, message boxes and machine queries as
 * static functions of one class, called without an object. Results come back as return values or
 * through non-const reference arguments. The file, number and Base64 functions report failure as
 * false, 0 or -1, so where 0 is also a valid result the caller needs another check to tell the two
 * apart. Text moves between QString and UTF-8 std::string through the wide and multi-char
 * converters. Functions that hand out a raw byte buffer pass its ownership to the caller, who
 * frees it with delete[].
 */
#pragma once
// Static helpers used all over the program: path parts, file probes, number
// and text conversions, Base64, style-sheet scaling, message boxes and a few
// machine and device texts. No instances, no state of its own.
#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

#include "standard/ProcessPaths.h"

// Forward declarations are enough here because these types appear only as references or pointers.
// Code that builds a QFileInfo or a SystemInfoSource to pass in needs their full headers.
class QFileInfo;
class QWidget;
class SystemInfoSource;

class Utility
{
public:
    // Turns an attempt to create an object into a compile error.
    Utility() = delete;

    // --- Process paths and folders -------------------------------------
    // The program folder; the program's own files live below it.
    static QString GetApplicationPath();
    // First system temporary location with a trailing "/"; empty when none.
    static QString GetSystemTempDir();
    // The per-process temporary folder name (valid once currentProcessID is set).
    static QString GetUniqueTempDir();
    static QString GetLocalAppDataDir();

    // --- Path parts ("/" and "\\" both separate) -------------------------
    static QString GetFilePath(const QString &path);
    static QString GetFileName(const QString &path);
    static QString GetFileNameNoExtension(const QString &path);
    static QString GetFileNameTrimmedDot(const QString &path);
    static QString GetFileExtension(const QString &path);
    static QString GetFileExtensionExtended(const QString &path);

    static QString GetDataName(const QString &path);
    static QString GetDataName(const QFileInfo &info);
    static QString SelectDefaultName(const QString &name);
    static void SelectResName(const QString &name);

    // --- File probes and file operations --------------------------------
    static bool TestFileWritable(const QString &path);
    // Opens the file for real instead of reading its permission bits. A folder, a FIFO or a device
    // gives false.
    static bool TestFileReadable(const QString &path);
    // Creates folder with its missing parents and leaves it there, then probes file, not folder.
    // Nothing ties the two arguments together, so the caller must pass a file path that lies
    // inside folder.
    static bool TestDirectoryWritable(const QString &folder, const QString &file);
    // Gives 0 for a file that cannot be opened as well as for an empty one.
    static qint64 GetFileSize(const QString &path);
    // Returns the byte count, or 0 when the file cannot be opened, is empty or is too large for an
    // int. Those cases leave out as it was, while a short read clears it, so test the return value
    // and not out.
    static int GetResourceBuffer(QByteArray &out, const QString &name);
    // Caller owns the buffer (delete[]).
    static qint64 GetResourceBuffer(unsigned char *&out, const QString &name);
    // Refuses two names that differ only in case, even where the file system would keep them
    // apart.
    static bool CopyFileWithCheck(const QString &source, const QString &target);
    // Returns true when folder does not exist. An entry that cannot be removed does not stop the
    // work: the remaining entries are still tried and the result is false.
    static bool DeleteFolder(const QString &folder);

    // --- Numbers and text (byte strings are UTF-8 std::string) ----------
    static std::string ConvertNumericValueToString(int value);
    // Writes exactly decimals digits after the point and takes a negative count as 0: 3.14159 with
    // 2 gives "3.14".
    static std::string ConvertNumericValueToString(double value, int decimals);
    // Null, empty or only partly numeric text gives 0, so a real zero and a bad value look the
    // same to the caller.
    static double ConvertStringToDoubleValue(const char *latin1Text);
    static double ConvertStringToDoubleValue(const std::string &latin1Text);
    static bool ConvertStringToBooleanValue(const char *text);
    static bool ConvertStringToBooleanValue(const std::string &text);
    static double ConvertBufferToDouble(const char *text);
    // Writes no separator between values, so the text can be split back into them only when each
    // one lies in 0 to 255 and takes exactly two digits.
    static std::string ConvertValueToHexString(const int *values, int count);
    // Has no error result: a character that is not a hex digit counts as 0 but still takes up its
    // place.
    static qint64 ConvertHexStringToValue(const std::string &text);
    static void ConvertWideCharToMultiChar(const QString &text, std::string &out);
    static void ConvertMultiCharToWideChar(const std::string &text, QString &out);
    // Applying it a second time changes nothing, since a line feed that already follows a carriage
    // return is left alone.
    static std::string ConvertLinesToWindowStyle(const std::string &text);
    static QString ConvertLinesToWindowStyle(const QString &text);
    static std::string ConvertLinesToUnixStyle(const std::string &text);
    static QString ConvertLinesToUnixStyle(const QString &text);

    // --- Print-file line helpers -----------------------------------------
    // Remove leading / trailing blanks and TAB, LF, VT, FF, CR in place.
    static void TrimPrefixSpaceTab(std::string &text);
    static void TrimSuffixSpaceTab(std::string &text);
    // The non-empty pieces between occurrences of delimiter.
    static void SplitString(std::vector<std::string> &out, const std::string &text, std::string delimiter);
    // UTF-8 text read as int (base 10) or double; 0 when not a number.
    template <typename T>
    static T ConvertStringToNumericValue(std::string text);

    // --- Base64 ---------------------------------------------------------
    static const char table_b2a_base64[];
    // Has entries for ASCII only, so a byte of 128 or above must be ruled out before it is used as
    // an index.
    static const unsigned char table_a2b_base64[128];
    // The result ends with a line feed, even for empty input. When false is returned, out is
    // unchanged.
    static bool Encode(const unsigned char *data, int length, std::string &out);
    // On success out is a new[] buffer the caller owns (or null when empty).
    static bool Decode(const std::string &text, unsigned char *&out, int &length);
    // buffer must be null or come from new[], because it is freed with delete[] and replaced.
    // Other pointers to the old block dangle afterwards.
    static void ArrayResize(unsigned char *&buffer, int oldSize, int newSize);
    static int binascii_find_valid(const unsigned char *data, unsigned length, int n);

    // --- Style sheets, images and memory --------------------------------
    static void ChangeQSSDPI(QByteArray &sheet, double factor);
    static void ChangeQSSDPI(QByteArray &out, const QString &name, double factor);
    static void AdjustColorFromRGBBuffer(QByteArray &out, const unsigned char *pixels, int width, int height, int red,
                                         int green, int blue, int alpha, int reserved);
    static bool EmptyCurrentMemory();
    static bool GetCurrentMemoryUsage(qint64 &out);

    // --- Message boxes (title "Quorvel") ---------------------------------
    static int MessageBoxFunc(QWidget *parent, const QString &text, const QString &checkBoxText,
                              Qt::CheckState &checkState, const QString &informativeText,
                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                              QMessageBox::Icon icon, const QList<QMessageBox::StandardButton> &toolTipButtons,
                              const QList<QString> &toolTips);
    // The default arguments give a single OK button, name no default button and set no tool tips.
    static int MessageWarning(QWidget *parent, const QString &text, const QString &informativeText,
                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                              const QList<QMessageBox::StandardButton> &toolTipButtons = {},
                              const QList<QString> &toolTips = {});
    static int MessageInformation(QWidget *parent, const QString &text, const QString &informativeText,
                                  QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                  const QList<QMessageBox::StandardButton> &toolTipButtons = {},
                                  const QList<QString> &toolTips = {});
    // checkState is a non-const reference, so the caller must pass a variable of its own; a
    // temporary does not compile.
    static int MessageWarningWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                          Qt::CheckState &checkState, const QString &informativeText,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                          QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                          const QList<QMessageBox::StandardButton> &toolTipButtons = {},
                                          const QList<QString> &toolTips = {});
    static int MessageInformationWithCheckBox(QWidget *parent, const QString &text, const QString &checkBoxText,
                                              Qt::CheckState &checkState, const QString &informativeText,
                                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                              const QList<QMessageBox::StandardButton> &toolTipButtons = {},
                                              const QList<QString> &toolTips = {});
    static void SetMessageBoxButtonText(QMessageBox *box, QMessageBox::StandardButton button, const QString &caption);

    // --- Machine information (from the host unless a source is given) ---
    static std::string GetCPUName();
    static std::string GetCPUName(const SystemInfoSource &source);
    static std::string GetOSFriendlyName();
    static std::string GetOSFriendlyName(const SystemInfoSource &source);
    static bool IsOS64Bit();
    static bool IsOS64Bit(const SystemInfoSource &source);
    static std::string GetGeoLocation();
    static std::string GetGeoLocation(const SystemInfoSource &source);
    static bool GetMACAddress(std::string &out);
    static bool GetMACAddress(std::string &out, const SystemInfoSource &source);
    // A call without arguments lands here. Pass a source by reference, not by pointer: a pointer
    // would convert to bool and select this overload.
    static std::string GetUniqueID(bool unused = false);
    static std::string GetUniqueID(const SystemInfoSource &source);

    // --- Device texts ---------------------------------------------------
    static QString GenerateJogCommand(char axis, float distance, float feedRate);
    static QString ConvertToIPAddress(quint32 address);
    static bool CheckIPValid(const QString &text);
    static int GetWifiSignalIndicator(double signalDbm);
    static QString GetCameraName(const QString &devicePath);
    static QString GetVersionInfo();
};

// The general template has no body here, so these declarations tell each user of the header that
// int and double have their own definitions to link against. They must be seen before the first
// use of either type. Another T needs its own specialization.
template <>
int Utility::ConvertStringToNumericValue<int>(std::string text);
template <>
double Utility::ConvertStringToNumericValue<double>(std::string text);
