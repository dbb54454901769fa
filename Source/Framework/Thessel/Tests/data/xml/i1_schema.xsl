<?xml version="1.0" encoding="utf-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8"/>
  <xsl:param name="Prefix"/>
  <xsl:param name="Type"/>
  <xsl:template match="/">
    <TypedData prefix="{$Prefix}" type="{$Type}" input="{/Input/@name}">
      <xsl:copy-of select="/Input/*"/>
    </TypedData>
  </xsl:template>
</xsl:stylesheet>
