/*
 * Supplies the scene graph with a node that draws textured, coloured quads as indexed triangles
 * through its own material and shader pair. The node reaches its texture only through the
 * material, where setTexture stores it and the shader picks it up at draw time. A caller sets a
 * texture, calls resize for the quad count, then fills the memory vertices() returns. Indices are
 * built in resize, so moving quads means rewriting vertices alone.
 */
#include "features/player/scroll_stage/danmaku_glyph_node.h"

#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGTexture>

#include <cstring>

namespace noxa {

namespace {

class GlyphMaterial : public QSGMaterial {
public:
    GlyphMaterial() { setFlag(Blending); }
    // One static object serves every instance, because the renderer tells material kinds apart by
    // this address and calls compare only within a kind, which makes the cast there valid.
    QSGMaterialType *type() const override {
        static QSGMaterialType type;
        return &type;
    }
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode) const override;
    // A result of 0 lets the renderer batch two nodes together, so materials compare equal only
    // when their texture keys match; no texture counts as key 0.
    int compare(const QSGMaterial *other) const override {
        const auto *o = static_cast<const GlyphMaterial *>(other);
        const qint64 a = texture ? texture->comparisonKey() : 0;
        const qint64 b = o->texture ? o->texture->comparisonKey() : 0;
        return a == b ? 0 : a < b ? -1 : 1;
    }
    QSGTexture *texture = nullptr;
};

class GlyphShader : public QSGMaterialShader {
public:
    GlyphShader() {
        setShaderFileName(VertexStage, QStringLiteral(":/qt/qml/Noxa/shaders/danmaku_glyph.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/qt/qml/Noxa/shaders/danmaku_glyph.frag.qsb"));
    }
    // The uniform block is 68 bytes: the matrix in 0 to 63, the opacity in 64 to 67. The shaders
    // must declare the same layout. Returning false skips the upload.
    bool updateUniformData(RenderState &state, QSGMaterial *, QSGMaterial *) override {
        QByteArray *buf = state.uniformData();
        bool changed = false;
        if (state.isMatrixDirty()) {
            const QMatrix4x4 m = state.combinedMatrix();
            std::memcpy(buf->data(), m.constData(), 64);
            changed = true;
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buf->data() + 64, &opacity, 4);
            changed = true;
        }
        return changed;
    }
    void updateSampledImage(RenderState &state, int, QSGTexture **texture, QSGMaterial *newMaterial,
                            QSGMaterial *) override {
        auto *m = static_cast<GlyphMaterial *>(newMaterial);
        // Queues any pending upload of the texture's pixels before the draw samples them.
        if (m->texture)
            m->texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = m->texture;
    }
};

QSGMaterialShader *GlyphMaterial::createShader(QSGRendererInterface::RenderMode) const { return new GlyphShader; }

// Offsets follow from the order and sizes listed: 0, 8, 16 and 20, with a stride of 24, so any
// change to Vertex must be mirrored here. Geometry keeps a reference to the set, hence the
// statics.
const QSGGeometry::AttributeSet &attributes() {
    static const QSGGeometry::Attribute list[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 4, QSGGeometry::UnsignedByteType,
                                                        QSGGeometry::ColorAttribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 4, QSGGeometry::UnsignedByteType,
                                                        QSGGeometry::UnknownAttribute),
    };
    static const QSGGeometry::AttributeSet set = {4, sizeof(DanmakuGlyphNode::Vertex), list};
    return set;
}

} // namespace

DanmakuGlyphNode::DanmakuGlyphNode() {
    // With 16-bit indices, 16384 quads would already use up the range at four vertices each.
    auto *geometry = new QSGGeometry(attributes(), 0, 0, QSGGeometry::UnsignedIntType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    // Rewritten on every frame a comment moves.
    geometry->setVertexDataPattern(QSGGeometry::StreamPattern);
    setGeometry(geometry);
    setFlag(OwnsGeometry);
    setMaterial(new GlyphMaterial);
    setFlag(OwnsMaterial);
}

// Runs before the base destructor frees the material, so the texture pointer is still readable.
DanmakuGlyphNode::~DanmakuGlyphNode() { delete static_cast<GlyphMaterial *>(material())->texture; }

void DanmakuGlyphNode::setTexture(QSGTexture *texture, bool nearest) {
    auto *m = static_cast<GlyphMaterial *>(material());
    // Passing the current texture again keeps it and just reapplies the filtering; null releases
    // the former one.
    if (m->texture != texture)
        delete m->texture;
    m->texture = texture;
    if (texture) {
        texture->setFiltering(nearest ? QSGTexture::Nearest : QSGTexture::Linear);
        texture->setHorizontalWrapMode(QSGTexture::ClampToEdge);
        texture->setVerticalWrapMode(QSGTexture::ClampToEdge);
    }
    markDirty(DirtyMaterial);
}

QSGTexture *DanmakuGlyphNode::texture() const { return static_cast<GlyphMaterial *>(material())->texture; }

void DanmakuGlyphNode::resize(int quads) {
    if (quads == m_capacity)
        return;
    m_capacity = quads;
    QSGGeometry *g = geometry();
    // Former vertices are lost here, so all quads need writing again after a change of count.
    g->allocate(quads * 4, quads * 6);
    auto *index = g->indexDataAsUInt();
    for (int q = 0; q < quads; ++q) {
        // Quad 1 gets 4, 5, 6 and 6, 5, 7: the triangles share the edge between the second and
        // third corners, so corners must be written in Z order.
        const quint32 v = quint32(q) * 4;
        index[6 * q + 0] = v;
        index[6 * q + 1] = v + 1;
        index[6 * q + 2] = v + 2;
        index[6 * q + 3] = v + 2;
        index[6 * q + 4] = v + 1;
        index[6 * q + 5] = v + 3;
    }
    g->markIndexDataDirty();
}

// The pointer goes stale once resize changes the count. Nothing here marks the geometry dirty; the
// caller must do that after writing.
DanmakuGlyphNode::Vertex *DanmakuGlyphNode::vertices() { return static_cast<Vertex *>(geometry()->vertexData()); }

} // namespace noxa
