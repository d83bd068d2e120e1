#include "engine/files/datafile.h"

#include "engine/files/readstop.h"
#include "engine/files/regularfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <istream>
#include <iterator>
#include <new>
#include <streambuf>
#include <unistd.h>
#include <vector>

namespace Vessin {

namespace {

using Json = nlohmann::json;
using Failure = JsonReadResult::Failure;

std::string LargerThanTheLimit()
{
    return "is larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB";
}

// Opens the file through the gate and refuses one larger than the limit.
bool OpenDataFile(const std::string& path, RegularFile& file, std::string& error, Reach reach)
{
    if (file.Open(path, O_RDONLY, error, reach) != RegularFile::Result::Opened)
        return false;
    if (static_cast<std::size_t>(file.Size()) > kMaxDataFileBytes) {
        error = LargerThanTheLimit();
        return false;
    }
    return true;
}

// Reads up to `size` bytes, going on after interruptions; the count read (0 at the end), or -1.
ssize_t ReadSome(int fd, char* into, std::size_t size)
{
    ssize_t got = 0;
    do {
        got = read(fd, into, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// What the tree costs, in bytes, as the allocator hands them out: each value's slot in an array
// (16 bytes, kept up to twice over by the array's growth, three times while it moves), an
// object's member (one node holding its key and value), the container objects themselves, and a
// string's own block beyond the 15 characters kept in place.
constexpr std::size_t kArraySlotBytes = 48;
constexpr std::size_t kMemberBytes = 96;
constexpr std::size_t kArrayBytes = 32;
constexpr std::size_t kObjectBytes = 64;
constexpr std::size_t kStringBytes = 48;
std::size_t StringBlockBytes(const std::string& text)
{
    return text.size() > 15 ? text.size() + 24 : 0;
}
// The parser holds a string or a number whole before it hands it over, and the string is copied
// into the tree: a run of text since the last value costs up to this many bytes per byte.
constexpr std::size_t kPendingBytesPerByte = 3;

constexpr std::size_t kPartBytes = std::size_t(64) << 10;

// Builds the tree from the JSON library's events (its SAX interface), counting what it costs,
// and hands the library the text a part at a time, from a file or from memory. Before each part
// it asks ReadStop and whether the text since the last value could still fit; any limit ends the
// parse there, before more is built.
class BoundedJsonReader : public std::streambuf {
public:
    BoundedJsonReader(Json& root, int fd) : mRoot(root), mFd(fd), mBuffer(kPartBytes) {}
    BoundedJsonReader(Json& root, const std::string& text)
        : mRoot(root), mText(text.data()), mTextLeft(text.size())
    {
    }

    // Runs the parse; on failure the tree is taken down and `error` says why.
    Failure Parse(std::string& error)
    {
        mRoot = nullptr;
        try {
            std::istream in(this);
            // A stop ends the input where it was: what was read before may parse whole.
            if (Json::sax_parse(in, this) && mFailure == Failure::None)
                return Failure::None;
        } catch (const std::bad_alloc&) {
            Fail(Failure::TooLarge, "there was not enough memory to read it");
        } catch (const std::exception& e) {
            Fail(Failure::Invalid, e.what());
        }
        Release(mRoot);
        error = mError;
        return mFailure;
    }

    // The events of the JSON library's SAX interface.
    bool null() { return Add(Json(), 0) != nullptr; }
    bool boolean(bool value) { return Add(value, 0) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return Add(value, 0) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return Add(value, 0) != nullptr; }
    bool number_float(Json::number_float_t value, const std::string&)
    {
        return Add(value, 0) != nullptr;
    }
    bool string(std::string& value)
    {
        const std::size_t cost = kStringBytes + StringBlockBytes(value);
        return Add(std::move(value), cost) != nullptr;
    }
    bool binary(Json::binary_t&) { return Fail(Failure::Invalid, "binary values are not JSON"); }
    bool start_object(std::size_t) { return Open(Json::value_t::object, kObjectBytes); }
    bool key(std::string& name)
    {
        if (!Charge(kMemberBytes + StringBlockBytes(name)))
            return false;
        mMember = &(*mOpen.back())[name];
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::value_t::array, kArrayBytes); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception& e)
    {
        return Fail(Failure::Invalid, e.what());
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (mFailure != Failure::None)
            return traits_type::eof();
        const std::string stop = ReadStop::Reason();
        if (!stop.empty()) {
            Fail(Failure::Stopped, "the engine is quitting (" + stop + "); the read was stopped");
            return traits_type::eof();
        }
        if ((mHanded - mLastEventAt) * kPendingBytesPerByte > kMaxJsonTreeBytes - mSpent) {
            TooLarge();
            return traits_type::eof();
        }
        std::size_t size = 0;
        if (mFd >= 0) {
            const ssize_t got = ReadSome(mFd, mBuffer.data(), mBuffer.size());
            if (got < 0) {
                Fail(Failure::Unreadable, std::strerror(errno));
                return traits_type::eof();
            }
            size = static_cast<std::size_t>(got);
            setg(mBuffer.data(), mBuffer.data(), mBuffer.data() + size);
            // The size was checked at the open; a file that grows while it is read is cut there.
            if (mHanded + size > kMaxDataFileBytes) {
                Fail(Failure::Unreadable, LargerThanTheLimit());
                return traits_type::eof();
            }
        } else {
            size = std::min(mTextLeft, kPartBytes);
            char* part = const_cast<char*>(mText);
            setg(part, part, part + size);
            mText += size;
            mTextLeft -= size;
        }
        mHanded += size;
        return size == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
    }

private:
    bool Fail(Failure failure, const std::string& error)
    {
        // The first reason stands: the library reports the end of input a stop made.
        if (mFailure == Failure::None) {
            mFailure = failure;
            mError = error;
        }
        return false;
    }
    bool TooLarge()
    {
        return Fail(Failure::TooLarge, "would take more than " +
                                           std::to_string(kMaxJsonTreeBytes >> 20) +
                                           " MiB of memory once read");
    }
    bool Charge(std::size_t bytes)
    {
        mLastEventAt = mHanded - static_cast<std::size_t>(egptr() - gptr());
        if (bytes > kMaxJsonTreeBytes - mSpent)
            return TooLarge();
        mSpent += bytes;
        return true;
    }
    // Puts the value in place: the root, the next slot of the open array, or the member whose
    // key came last.
    Json* Add(Json&& value, std::size_t cost)
    {
        const bool inArray = !mOpen.empty() && mOpen.back()->is_array();
        if (!Charge(cost + (inArray ? kArraySlotBytes : 0)))
            return nullptr;
        if (mOpen.empty()) {
            mRoot = std::move(value);
            return &mRoot;
        }
        if (inArray) {
            mOpen.back()->push_back(std::move(value));
            return &mOpen.back()->back();
        }
        *mMember = std::move(value);
        return mMember;
    }
    bool Open(Json::value_t kind, std::size_t cost)
    {
        if (mOpen.size() >= static_cast<std::size_t>(kMaxJsonDepth))
            return Fail(Failure::Invalid,
                        "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        Json* opened = Add(Json(kind), cost);
        if (opened)
            mOpen.push_back(opened);
        return opened != nullptr;
    }
    bool Close()
    {
        mOpen.pop_back();
        return true;
    }

    // The JSON library's destructor first gathers a container's children into a new array, which
    // can fail again once memory has run out, inside a destructor. So the tree is taken down from
    // its leaves, where there is nothing to gather; the depth limit bounds the path.
    static void Release(Json& root) noexcept
    {
        Json* path[kMaxJsonDepth + 2];
        int top = 0;
        path[0] = &root;
        while (top >= 0) {
            Json& node = *path[top];
            if (node.is_array() && !node.empty()) {
                path[++top] = &node.back();
            } else if (node.is_object() && !node.empty()) {
                path[++top] = &std::prev(node.end()).value();
            } else if (top == 0) {
                node = nullptr;
                --top;
            } else {
                Json& parent = *path[--top];
                if (parent.is_array()) {
                    parent.get_ref<Json::array_t&>().pop_back();
                } else {
                    Json::object_t& members = parent.get_ref<Json::object_t&>();
                    members.erase(std::prev(members.end()));
                }
            }
        }
    }

    Json& mRoot;
    int mFd = -1;
    std::vector<char> mBuffer;
    const char* mText = nullptr;
    std::size_t mTextLeft = 0;
    // The bytes handed to the parser, and how many of them it had taken at its last event.
    std::size_t mHanded = 0;
    std::size_t mLastEventAt = 0;
    std::size_t mSpent = 0;
    // The open arrays and objects, outermost first, and the member a key made.
    std::vector<Json*> mOpen;
    Json* mMember = nullptr;
    Failure mFailure = Failure::None;
    std::string mError;
};

} // namespace

bool ReadDataFile(const std::string& path, std::string& contents, std::string& error, Reach reach)
{
    contents.clear();
    RegularFile file;
    if (!OpenDataFile(path, file, error, reach))
        return false;
    contents.resize(static_cast<std::size_t>(file.Size()));
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t got = ReadSome(file.Descriptor(), &contents[done], contents.size() - done);
        if (got < 0) {
            error = std::strerror(errno);
            contents.clear();
            return false;
        }
        if (got == 0)
            break; // the file shrank while being read
        done += static_cast<std::size_t>(got);
    }
    contents.resize(done);
    return true;
}

JsonReadResult ParseJsonText(const std::string& text, Json& value, std::string& error)
{
    return {BoundedJsonReader(value, text).Parse(error)};
}

JsonReadResult ReadJsonFile(const std::string& path, Json& value, std::string& error, Reach reach)
{
    RegularFile file;
    if (!OpenDataFile(path, file, error, reach)) {
        value = nullptr;
        return {Failure::Unreadable};
    }
    return {BoundedJsonReader(value, file.Descriptor()).Parse(error)};
}

} // namespace Vessin
