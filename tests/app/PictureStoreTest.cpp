// The formula pictures kept in the user's cache directory: what lies there is
// not trusted. Links, pipes and oversized files are passed over; a picture is
// written by renaming a new file over its name, never through a link.
#include "app/windows/PictureStore.h"
#include "catalogue/pictures/FormulaPictures.h"
#include "catalogue/pictures/PictureMarkup.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velquor {
namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "velquor_picture_store_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

std::string contentsOf(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t typeOf(const QString& path) {
    struct stat status {};
    return ::lstat(path.toLocal8Bit().constData(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

class PictureStoreFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        ASSERT_TRUE(dir.isValid());
        picture.fill(Qt::darkBlue);
        store.write("sp1", 24, picture);
        const QStringList files = QDir(store.directory()).entryList({"*.picture"}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        entry = store.directory() + "/" + files.first();
        // Something of the user's outside the cache.
        outside = dir.filePath("notes.txt");
        std::ofstream(outside.toStdString()) << "the user's own file\n";
    }

    // The picture read within five seconds; a read that waits on a named
    // pipe is let go by opening the pipe's other end, and fails the test.
    QImage readWithin() const {
        auto read = std::async(std::launch::async, [this] { return store.read("sp1", 24); });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waits on " << entry.toStdString();
            const int writer = ::open(entry.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        return read.get();
    }

    // Only the picture file itself is left in the cache: no temporary ones.
    void expectOnlyTheEntry() const {
        EXPECT_EQ(QDir(store.directory()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QFileInfo(entry).fileName()});
    }

    QTemporaryDir dir;
    PictureStore store{dir.filePath("pictures")};
    QImage picture{QSize(60, 20), QImage::Format_ARGB32_Premultiplied};
    QString entry, outside;
};

TEST_F(PictureStoreFiles, ALinkInTheCacheIsNotFollowedNorWrittenThrough) {
    ASSERT_TRUE(QFile::remove(entry));
    ASSERT_TRUE(QFile::link(outside, entry));
    EXPECT_TRUE(readWithin().isNull());
    store.write("sp1", 24, picture);
    EXPECT_EQ(contentsOf(outside), "the user's own file\n");
    EXPECT_EQ(typeOf(entry), static_cast<mode_t>(S_IFREG)); // the link itself was replaced
    EXPECT_EQ(readWithin(), picture);
    expectOnlyTheEntry();
}

TEST_F(PictureStoreFiles, ANamedPipeInTheCacheDoesNotBlockAndIsReplaced) {
    ASSERT_TRUE(QFile::remove(entry));
    ASSERT_EQ(::mkfifo(entry.toLocal8Bit().constData(), 0600), 0);
    EXPECT_TRUE(readWithin().isNull());
    EXPECT_EQ(typeOf(entry), static_cast<mode_t>(S_IFIFO));
    store.write("sp1", 24, picture);
    EXPECT_EQ(typeOf(entry), static_cast<mode_t>(S_IFREG));
    EXPECT_EQ(readWithin(), picture);
    expectOnlyTheEntry();
}

// A sparse file costs no disk: its header claims an 8192 x 8192 picture and
// its length matches. It is refused by its size alone, before it is read.
TEST_F(PictureStoreFiles, AFileLargerThanTheDrawingCouldBeIsNotRead) {
    const QByteArray whole = [&] {
        QFile file(entry);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    QByteArray identity;
    quint32 width = 0, height = 0;
    {
        QDataStream in(whole);
        in.skipRawData(static_cast<int>(qstrlen("velquor picture 1\n")));
        in >> identity >> width >> height;
        ASSERT_EQ(in.status(), QDataStream::Ok);
        ASSERT_EQ(width, 60u);
    }
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QDataStream out(&file);
    out.writeRawData("velquor picture 1\n", static_cast<int>(qstrlen("velquor picture 1\n")));
    out << identity << quint32(8192) << quint32(8192);
    ASSERT_TRUE(file.resize(file.pos() + 8192LL * 8192 * 4));
    file.close();

    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_TRUE(readWithin().isNull());
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024); // kB: not the 256 MB it claims
}

// The bound is loose enough for every formula picture the program draws.
TEST(PictureStoreBound, EveryFormulaPictureFitsTheLargestPicture) {
    ensureApplication();
    for (int pixels : {12, 24, 48}) {
        const QSize largest = PictureStore::LargestPicture(pixels);
        for (const PictureMarkup& markup : PictureMarkupTable()) {
            const QImage drawn = FormulaPicture(markup.name, pixels);
            EXPECT_LE(drawn.width(), largest.width()) << markup.name << " at " << pixels;
            EXPECT_LE(drawn.height(), largest.height()) << markup.name << " at " << pixels;
        }
    }
}

} // namespace
} // namespace velquor
