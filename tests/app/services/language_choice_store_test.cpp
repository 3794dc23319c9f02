/*
 * Checks that a saved language choice loads back, and that an empty string stands for no choice,
 * whether nothing was saved or an empty one was.
 */
#include "services/language_choice_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/run_task.h"

namespace tamrel {
namespace {

using test::runTask;

TEST(LanguageChoiceStoreTest, KeepsTheChoiceAndReadsNothingElseAsOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tamrel/language"));
    FileLanguageChoiceStore store(path);
    EXPECT_EQ(store.load(), QString()) << "nothing stored: the system's language";
    runTask(store.save(QStringLiteral("zh_CN")));
    EXPECT_EQ(store.load(), QStringLiteral("zh_CN"));
    runTask(store.save(QString()));
    EXPECT_EQ(store.load(), QString());

    // Written straight into the file, past save(): unusable contents load as no choice, not as an
    // error.
    for (const QByteArray& written :
         {QByteArray("../../etc\n"), QByteArray(4096, 'a'), QByteArray("ru ru"), QByteArray()}) {
        // QFile creates no folders, so this open relies on the store having made Tamrel by now.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(written);
        file.close();
        EXPECT_EQ(store.load(), QString()) << written.left(20).toStdString();
    }
}

}  // namespace
}  // namespace tamrel
