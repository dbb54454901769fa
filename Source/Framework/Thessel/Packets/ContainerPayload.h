// The steps that the packets carrying a typed data container (DataEventPacket,
// DataRequestPacket, SystemsManagementPacket) share: writing the container's document into
// the packet's XML form, reading it back into the container the packet already carries,
// and freeing the container. The packet's thread only; no lock is taken here.
#pragma once

class TypedDataContainer;
class XMLDataWrapper;

namespace ContainerPayload
{

// Appends a copy of the root element of pContainer's document as the last child of the
// element szElement names under the packet's root (created when missing). Nothing is
// written, and nothing created, when pContainer is null or holds no loaded document.
// pPacketDoc and pContainer stay the caller's. DOM exceptions pass to the caller.
void Write(XMLDataWrapper* pPacketDoc, const char* szElement, TypedDataContainer* pContainer);

// Loads pContainer (not null; the caller's) from the first element child of the element
// that szElementQuery selects in pPacketDoc (the caller's), so that the container gets
// back the root element that Write copied. Nothing happens when there is no such child.
// The result of the container's load is not reported.
void Read(XMLDataWrapper* pPacketDoc, const char* szElementQuery, TypedDataContainer* pContainer);

// Deletes pContainer (may be null), swallowing whatever its destructor raises.
void Delete(TypedDataContainer* pContainer);

} // namespace ContainerPayload
