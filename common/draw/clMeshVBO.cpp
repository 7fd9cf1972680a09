/*
 * Collects vertex data in CPU lists, uploads it into GL buffers and draws it through the fixed
 * vertex arrays. A mesh goes through setAttribute, the list setters and addPrimitive, then
 * transfer; after that each use is setup followed by draw. The attribute mask decides which lists
 * are accepted and which arrays setup switches on. g_mesh_attribute is shared by all meshes and
 * records the arrays left on, so that moving from one mesh to the next switches off only what the
 * new one lacks.
 */
#include "common/draw/clMeshVBO.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/gl/glpack.h"

// The attribute bits of the last mesh set up, kept in step by partial_cancel and forcibly_cancel.
// Code that switches these arrays on or off by itself makes the record wrong.
unsigned long g_mesh_attribute = 0;

namespace {

// The offset of a buffer byte, as the client-array calls take it.
const void* BufferOffset(std::size_t bytes) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes)); }

template <class T>
std::size_t Bytes(const std::vector<T>& list)
{
    return list.size() * sizeof(T);
}

// The attribute bits in the order their arrays are switched off.
constexpr unsigned long CancelOrder[] = {0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000};

void SwitchOff(unsigned long bit)
{
    switch (bit) {
    case MESH_POSITION:
        glDisableClientState(GL_VERTEX_ARRAY);
        break;
    case MESH_NORMAL:
        glDisableClientState(GL_NORMAL_ARRAY);
        break;
    case MESH_COLOR:
        glDisableClientState(GL_COLOR_ARRAY);
        break;
    // Indices have no client state to disable. The buffer is unbound instead, because GL would
    // otherwise read a later index pointer as an offset into it.
    case MESH_INDEX:
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        break;
    default:
        // Finds the texture unit whose bit this is; a bit that matches no unit does nothing. The
        // client unit selected here stays selected, which is why forcibly_cancel goes back to unit
        // 0 at the end.
        for (int unit = 0; unit < clMeshVBO::TEXTURE_UNITS; ++unit) {
            if (bit == (MESH_TEXTURE0 << unit)) {
                glClientActiveTexture(GL_TEXTURE0 + unit);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            }
        }
        break;
    }
}

void SwitchOffAll(unsigned long bits)
{
    for (unsigned long bit : CancelOrder) {
        if ((bits & bit) != 0) {
            SwitchOff(bit);
        }
    }
}

// One list of the vertex buffer: where its data lies on the CPU side and where its
// offset, stride and per-vertex size are kept.
struct stArrayList {
    // The data pointer refers to the mesh's own vector and holds only while that vector is not
    // changed. The two int pointers let the transfer methods write the layout straight into the
    // mesh's fields.
    const char* data;
    std::size_t bytes;
    std::size_t element_bytes;
    int* offset;
    int* stride;
};

// The non-empty lists in buffer order: at most one of each kind, kept in place so that a
// mesh re-sent every frame (lamps, tails) does not touch the heap.
struct stArrayLists {
    // Room for positions, normals, colours and one list for each texture unit, the most that
    // PrepareArrayBuffer adds; add itself does not test for overflow.
    std::array<stArrayList, 3 + clMeshVBO::TEXTURE_UNITS> lists;
    std::size_t count = 0;

    void add(const stArrayList& list)
    {
        // An empty list gets no place in the buffer, and its offset and stride in the mesh are
        // left as they were.
        if (list.bytes != 0) {
            lists[count++] = list;
        }
    }
    const stArrayList* begin() const { return lists.data(); }
    const stArrayList* end() const { return lists.data() + count; }
};

}  // namespace

clMeshVBO::~clMeshVBO()
{
    if (m_vertex_buffer != 0) {
        glDeleteBuffers(1, &m_vertex_buffer);
    }
    if (m_index_buffer != 0) {
        glDeleteBuffers(1, &m_index_buffer);
    }
}

bool clMeshVBO::allowsUnit_(int unit) const
{
    // The range is tested first, so the shift is made only with a valid unit number.
    return unit >= 0 && unit < TEXTURE_UNITS && allows_(MESH_TEXTURE0 << unit);
}

bool clMeshVBO::setVertexList(clVector3* v, int n)
{
    if (!allows_(MESH_POSITION)) {
        return false;
    }
    // Appends, so a mesh can be filled in several calls. A negative n counts as zero and adds
    // nothing; the other setters treat it the same way.
    m_position_list.insert(m_position_list.end(), v, v + std::max(n, 0));
    return true;
}

bool clMeshVBO::setIndexList(unsigned short* idx, int n)
{
    if (!allows_(MESH_INDEX)) {
        return false;
    }
    m_index_list.insert(m_index_list.end(), idx, idx + std::max(n, 0));
    return true;
}

bool clMeshVBO::setNormalList(clVector3* v, int n)
{
    if (!allows_(MESH_NORMAL)) {
        return false;
    }
    m_normal_list.insert(m_normal_list.end(), v, v + std::max(n, 0));
    return true;
}

bool clMeshVBO::setColorList(clVector3* rgb, int n)
{
    if (!allows_(MESH_COLOR)) {
        return false;
    }
    // The size holds for the whole colour list, so a mesh must keep to one of the two overloads.
    // The vectors are read as packed floats: 4 colours append 12 values here and 16 in the RGBA
    // version.
    m_color_size = 3;
    const float* values = &rgb->x;
    m_color_list.insert(m_color_list.end(), values, values + std::max(n, 0) * 3);
    return true;
}

bool clMeshVBO::setColorList(clColorRGBA* rgba, int n)
{
    if (!allows_(MESH_COLOR)) {
        return false;
    }
    m_color_size = 4;
    const float* values = &rgba->r;
    m_color_list.insert(m_color_list.end(), values, values + std::max(n, 0) * 4);
    return true;
}

void clMeshVBO::appendTexture_(int unit, const float* values, int n, int size)
{
    // The callers have already checked the unit. As with colours, one component count holds for
    // the unit's whole list, so 2- and 4-component coordinates must not be mixed in it.
    m_texture_size[unit] = size;
    m_texture_list[unit].insert(m_texture_list[unit].end(), values, values + std::max(n, 0) * size);
}

bool clMeshVBO::setTextureList(int unit, clVector2* uv, int n)
{
    if (!allowsUnit_(unit)) {
        return false;
    }
    appendTexture_(unit, &uv->x, n, 2);
    return true;
}

bool clMeshVBO::setTextureList(int unit, clVector4* uv, int n)
{
    if (!allowsUnit_(unit)) {
        return false;
    }
    appendTexture_(unit, &uv->x, n, 4);
    return true;
}

GLenum clMeshVBO::primitiveMode(int type)
{
    static constexpr GLenum Modes[] = {GL_POINTS,     GL_LINES,          GL_TRIANGLES, GL_QUADS,
                                       GL_LINE_STRIP, GL_TRIANGLE_STRIP, GL_QUAD_STRIP};
    // Type 5 gives GL_TRIANGLE_STRIP; a type outside 0..6 is drawn as points.
    return type >= 0 && type < 7 ? Modes[type] : GL_POINTS;
}

bool clMeshVBO::addPrimitive(int type, int count)
{
    if (m_attribute == 0) {
        return false;
    }
    // The primitive starts where the previous one ended: counts of 36 and 12 give starts of 0 and
    // 36, and the next starts at 48. The unit is indices in an indexed mesh and vertices
    // otherwise, so primitives must be added in the order of their data. The empty lists and the
    // zero make draw take its single-range path.
    m_primitive_list.push_back(
        std::make_unique<stMeshPrimitive>(stMeshPrimitive{type, primitiveMode(type), m_element_total, count, {}, {}, 0}));
    m_primitive_count += 1;
    m_element_total += count;
    return true;
}

bool clMeshVBO::addPrimitive(int type, int* count, int n)
{
    if (m_attribute == 0) {
        return false;
    }
    // Each count becomes a primitive of its own; with n at zero or below nothing is added and the
    // result is still true.
    for (int i = 0; i < n; ++i) {
        addPrimitive(type, count[i]);
    }
    return true;
}

bool clMeshVBO::setAttribute(unsigned long bits)
{
    // The mask can be set once. Changing it later would no longer match the lists already accepted
    // or refused under it.
    if (m_attribute != 0) {
        return false;
    }
    m_attribute = bits;
    m_indexed = (bits & MESH_INDEX) != 0;
    return true;
}

bool clMeshVBO::transfer(bool release)
{
    if (m_interleaved) {
        transferArraysStride();
    } else {
        transferArrays();
    }
    transferIndices_();
    // The lists are no longer needed for setup and draw, which use the buffers, offsets and
    // primitives. A mesh that will be sent again has to keep them, since another transfer uploads
    // whatever the lists hold then.
    if (release) {
        releaseLists_();
    }
    return true;
}

// Sizes the vertex buffer for every list, bound to GL_ARRAY_BUFFER, and lists the
// non-empty lists in buffer order.
namespace {

stArrayLists PrepareArrayBuffer(clMeshVBO& mesh)
{
    // The buffer name is made once and reused when the mesh is sent again.
    if (mesh.m_vertex_buffer == 0) {
        glGenBuffers(1, &mesh.m_vertex_buffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, mesh.m_vertex_buffer);
    stArrayLists lists;
    // The order of these calls is the order of the data in the buffer. The element size of 12 is
    // three 4-byte floats.
    lists.add({reinterpret_cast<const char*>(mesh.m_position_list.data()), Bytes(mesh.m_position_list), 12,
               &mesh.m_position_offset, &mesh.m_position_stride});
    lists.add({reinterpret_cast<const char*>(mesh.m_normal_list.data()), Bytes(mesh.m_normal_list), 12,
               &mesh.m_normal_offset, &mesh.m_normal_stride});
    lists.add({reinterpret_cast<const char*>(mesh.m_color_list.data()), Bytes(mesh.m_color_list),
               4u * static_cast<std::size_t>(mesh.m_color_size), &mesh.m_color_offset, &mesh.m_color_stride});
    for (int unit = 0; unit < clMeshVBO::TEXTURE_UNITS; ++unit) {
        lists.add({reinterpret_cast<const char*>(mesh.m_texture_list[unit].data()), Bytes(mesh.m_texture_list[unit]),
                   4u * static_cast<std::size_t>(mesh.m_texture_size[unit]), &mesh.m_texture_offset[unit],
                   &mesh.m_texture_stride[unit]});
    }
    std::size_t total = 0;
    for (const stArrayList& list : lists) {
        total += list.bytes;
    }
    // Null data only reserves the storage, which the caller then fills; it relies on the buffer
    // still being bound. With 100 vertices of position, normal and two-component coordinates the
    // total is 1200 + 1200 + 800 = 3200 bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_STATIC_DRAW);
    return lists;
}

}  // namespace

bool clMeshVBO::transferArrays()
{
    std::size_t offset = 0;
    // Lists follow one another whole. For 100 vertices with position, normal and two-component
    // coordinates the offsets are 0, 1200 and 2400.
    for (const stArrayList& list : PrepareArrayBuffer(*this)) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(list.bytes), list.data);
        *list.offset = static_cast<int>(offset);
        offset += list.bytes;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

bool clMeshVBO::transferArraysStride()
{
    const stArrayLists lists = PrepareArrayBuffer(*this);
    std::size_t stride = 0;
    // The offset of each list within one vertex is the sum of the element sizes before it:
    // position, normal and two-component coordinates get 0, 12 and 24, with a stride of 32. The
    // stride is known only after this loop, hence the second one.
    for (const stArrayList& list : lists) {
        *list.offset = static_cast<int>(stride);
        stride += list.element_bytes;
    }
    for (const stArrayList& list : lists) {
        *list.stride = static_cast<int>(stride);
    }
    // Built on the CPU and written at once; an element a shorter list lacks stays zero.
    std::vector<char> block(m_position_list.size() * stride);
    for (std::size_t vertex = 0; vertex < m_position_list.size(); ++vertex) {
        for (const stArrayList& list : lists) {
            const std::size_t from = vertex * list.element_bytes;
            // The position list sets the vertex count. Whole elements are copied only where the
            // list still has them, so a shorter list is not read past its end.
            if (from + list.element_bytes <= list.bytes) {
                std::memcpy(block.data() + vertex * stride + static_cast<std::size_t>(*list.offset), list.data + from,
                            list.element_bytes);
            }
        }
    }
    GLint stored = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &stored);
    // The storage was sized from the lists, the block from the vertex count. With 100 positions
    // and 50 normals the block has 2400 bytes and the storage 1800; GL rejects a write past the
    // end, so the length is limited.
    const std::size_t written = std::min(block.size(), static_cast<std::size_t>(stored));
    if (written > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(written), block.data());
    }
    return true;
}

void clMeshVBO::transferIndices_()
{
    if (!m_indexed) {
        return;
    }
    if (m_index_buffer == 0) {
        glGenBuffers(1, &m_index_buffer);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Bytes(m_index_list)), m_index_list.data(),
                 GL_STATIC_DRAW);
    if (!m_interleaved) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void clMeshVBO::releaseLists_()
{
    // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity.
    std::vector<clVector3>().swap(m_position_list);
    std::vector<clVector3>().swap(m_normal_list);
    std::vector<unsigned short>().swap(m_index_list);
    std::vector<float>().swap(m_color_list);
    for (std::vector<float>& list : m_texture_list) {
        std::vector<float>().swap(list);
    }
}

bool clMeshVBO::setup()
{
    // No vertex buffer means the mesh was never transferred. The arrays of the previous mesh are
    // switched off, so they are not left on for a draw that follows.
    if (m_vertex_buffer == 0) {
        forcibly_cancel();
        return false;
    }
    // Switches off what the previous mesh used and this one does not, and records this mesh's
    // mask; the calls below then switch on the arrays in it.
    partial_cancel(m_attribute);
    // Each pointer call takes its offset relative to the buffer bound at that moment, so this bind
    // must come before them.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertex_buffer);
    if (allows_(MESH_POSITION)) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, m_position_stride, BufferOffset(static_cast<std::size_t>(m_position_offset)));
    }
    if (allows_(MESH_NORMAL)) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, m_normal_stride, BufferOffset(static_cast<std::size_t>(m_normal_offset)));
    }
    if (allows_(MESH_COLOR)) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(m_color_size, GL_FLOAT, m_color_stride, BufferOffset(static_cast<std::size_t>(m_color_offset)));
    }
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit) {
        if (allowsUnit_(unit)) {
            // Coordinate pointer and enable both act on the selected client unit, so the unit is
            // chosen first.
            glClientActiveTexture(GL_TEXTURE0 + unit);
            glTexCoordPointer(m_texture_size[unit], GL_FLOAT, m_texture_stride[unit],
                              BufferOffset(static_cast<std::size_t>(m_texture_offset[unit])));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    if (!allows_(MESH_INDEX)) {
        return true;
    }
    // The result is false when the mask asks for indices that were never transferred, although the
    // vertex arrays are already set by then.
    if (m_index_buffer == 0) {
        return false;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_index_buffer);
    return true;
}

bool clMeshVBO::draw()
{
    for (const auto& primitive : m_primitive_list) {
        // Never more sub-primitives than both lists hold.
        const int n = std::min({primitive->multi_draw_count, static_cast<int>(primitive->firsts.size()),
                                static_cast<int>(primitive->counts.size())});
        if (m_indexed) {
            if (n > 0) {
                // The entries of firsts are passed on as byte offsets without scaling, unlike
                // first in the branch below, which counts indices.
                std::vector<const void*> offsets;
                for (int first : primitive->firsts) {
                    offsets.push_back(BufferOffset(static_cast<std::size_t>(first)));
                }
                glpackMultiDrawElements(primitive->mode, primitive->counts.data(), GL_UNSIGNED_SHORT, offsets.data(), n);
            } else {
                // Indices are 2 bytes each, so a primitive starting at index 36 begins at byte 72.
                glpackDrawElements(primitive->mode, primitive->count, GL_UNSIGNED_SHORT,
                                   BufferOffset(2u * static_cast<std::size_t>(primitive->first)));
            }
        } else if (n > 0) {
            glpackMultiDrawArrays(primitive->mode, primitive->firsts.data(), primitive->counts.data(), n);
        } else {
            glpackDrawArrays(primitive->mode, primitive->first, primitive->count);
        }
    }
    return true;
}

void clMeshVBO::partial_cancel(unsigned long bits)
{
    // With positions, normals and colours on and a new mask of positions and normals, only the
    // colour array goes off. Bits that are new in the mask are recorded but not switched on here;
    // setup does that right after the call.
    const unsigned long off = g_mesh_attribute & ~bits;
    g_mesh_attribute = bits;
    SwitchOffAll(off);
}

void clMeshVBO::forcibly_cancel()
{
    // An empty record means no mesh arrays are on, and the function then leaves the buffer
    // bindings alone too.
    if (g_mesh_attribute == 0) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    SwitchOffAll(g_mesh_attribute);
    // Switching off texture arrays can leave another client unit selected, so unit 0 is chosen
    // again for code that sets coordinates without naming a unit.
    glClientActiveTexture(GL_TEXTURE0);
    g_mesh_attribute = 0;
}
