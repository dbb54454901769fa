// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "StructuralConfigLoader.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class GUIConfigurationsType;
class LaneConfigRefListType;
class GUIConfigListType;
class DataEventReader;
class DataTextWriter;

// The GUI configurations document "GUIConfigurations": the lane configuration
// references and the GUI configuration settings keyed by id. Each list exists once a
// packet has brought it or once it has been set.
class GUIConfigurationsType : public StructuralConfigLoader
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit GUIConfigurationsType(bool bBuildFromScratch);
    ~GUIConfigurationsType() override;

    // Copied by Clone; nothing else reads it.
    bool GetAutoFillTypeInfo() const { return m_bAutoFillTypeInfo; }
    void SetAutoFillTypeInfo(bool bNew) { m_bAutoFillTypeInfo = bNew; }
    // The predicate that finds this object's element among its siblings: each attribute
    // as the element held it when last read or written back, else the current values.
    zelkString GetElementPredicate();
    // Forgets pData, a document about to be freed, here and in every entry below.
    void ReleaseDocumentReference(XMLDataWrapper* pData);

    zelkString GetBaseType() override;
    void GetProperties(ParameterList& pList) override;
    bool MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID) override;
    zelkString GetAttributeList() override;
    ParameterList* GetPLAttributeList() override;
    TypedDataContainer* Clone() override;
    bool DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                           int QueryPos, bool bIncludeMergeAttributes) override;
    bool DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                             xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes) override;
    bool UpdateContainedData() override;
    bool PopulateDataMembers(xalanc::XalanNode* pNode) override;
    void ResetDataMembers() override;
    // Writes the members' elements as DumpMergeContentsII makes them, the base's first;
    // DataTextWriter calls it for an object of exactly this class.
    static bool WriteMembersText(TypedDataContainer& object, DataTextWriter& writer);
    // Reads the members from the events of the element, as PopulateDataMembers reads them
    // from its node, the base's first; DataEventReader calls it at each step.
    static void ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader);

    // The object keeps owning what GetLaneConfigRefList returns; SetLaneConfigRefList takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual LaneConfigRefListType* GetLaneConfigRefList();
    virtual void SetLaneConfigRefList(LaneConfigRefListType* szNew);

    // The object keeps owning what GetGUIConfigList returns; SetGUIConfigList takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual GUIConfigListType* GetGUIConfigList();
    virtual void SetGUIConfigList(GUIConfigListType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    LaneConfigRefListType* m_LaneConfigRefList;
    GUIConfigListType* m_GUIConfigList;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
