#pragma once
// Compound files (OLE2 structured storage) to and from in-memory storage trees, through libgsf.
// Element names are UTF-16 in the tree and in the file; libgsf carries them as UTF-8 between.

#include "platform/StorageNode.h"

#include <memory>
#include <span>
#include <vector>

// The tree held in a compound file image. STG_E_INVALIDHEADER when the bytes do not start with a
// compound file header, STG_E_DOCFILECORRUPT when the structure behind the header is damaged (or
// holds two elements of one storage that only differ in case, which no reader could tell apart).
HRESULT ReadCompoundFile(std::span<const BYTE> image, std::shared_ptr<StorageNode> &root);
// The same for the regular file open at the descriptor, read only where its tables and streams lie, so a
// file holding more than its streams costs no more memory than they do. The descriptor stays open.
HRESULT ReadCompoundFile(int fd, std::shared_ptr<StorageNode> &root);

// The 8 bytes every compound file starts with, so a file can be refused before it is read.
std::span<const BYTE> CompoundFileSignature();

// The compound file image of a tree (storage classes included).
HRESULT WriteCompoundFile(const StorageNode &root, std::vector<BYTE> &image);
