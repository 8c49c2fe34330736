// The program's trace lines are on by default and one logging rule on their
// category turns them off.
#include "standard/TraceCategory.h"
#include "standard/Utility.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QStringList>
#include <string>

#include <gtest/gtest.h>

namespace trace_category_test {

namespace {
QStringList traced;
void keepTrace(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && QString::fromUtf8(context.category) == "lumacast.trace")
        traced << message;
}

// The lines the resource read traces for one call, one a line.
std::string traceOfResourceRead()
{
    traced.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepTrace);
    QByteArray buffer;
    Utility::GetResourceBuffer(buffer, QStringLiteral("/no/such/resource"));
    qInstallMessageHandler(previous);
    return traced.join('\n').toStdString();
}
} // namespace

TEST(TraceCategory, OnByDefaultAndSilencedByItsDebugRule)
{
    const std::string expected = "GetResourceBuffer:/no/such/resource";
    EXPECT_EQ(traceOfResourceRead(), expected);

    QLoggingCategory::setFilterRules(QStringLiteral("lumacast.trace.debug=false"));
    EXPECT_EQ(traceOfResourceRead(), "");
    EXPECT_TRUE(lcTrace().isWarningEnabled());

    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(traceOfResourceRead(), expected);
}

} // namespace trace_category_test
