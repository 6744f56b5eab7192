<?xml version="1.0" encoding="UTF-8"?>
<!-- Turns the converter's output (the map document with its items inlined as Base64) into a
     map of the exchange format: topics and their texts, sub-topics, notes, hyperlinks,
     relationships, pictures and attachments. Elements are matched by local name, so the
     prefixes of the source do not matter. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tvnd="http://www.tarnvale.com/nodara/xml/map">
  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <tvnd:Nodara>
      <tvnd:Roots>
        <xsl:apply-templates select="*[local-name()='Map']/*[local-name()='OneTopic']/*[local-name()='Topic']"/>
        <!-- Floating topics stand beside the central one. -->
        <xsl:apply-templates select="*[local-name()='Map']/*[local-name()='OneTopic']/*[local-name()='Topic']/*[local-name()='FloatingTopics']/*[local-name()='Topic']"/>
      </tvnd:Roots>
    </tvnd:Nodara>
  </xsl:template>

  <xsl:template match="*[local-name()='Topic']">
    <tvnd:Branch Id="{@OId}">
      <tvnd:BranchText>
        <xsl:value-of select="*[local-name()='Text']/@PlainText"/>
      </tvnd:BranchText>
      <xsl:apply-templates select="*[local-name()='Image']"/>
      <xsl:variable name="items" select="*[local-name()='NotesGroup'] | *[local-name()='Hyperlink'] | *[local-name()='Attachments']/*[local-name()='Attachment']"/>
      <xsl:variable name="relations" select="/*[local-name()='Map']//*[local-name()='Relationship'][*[local-name()='ConnectionGroup'][@Index='0']//*[local-name()='ObjectReference']/@OIdRef = current()/@OId]"/>
      <xsl:if test="$items or $relations">
        <tvnd:BranchResources>
          <xsl:apply-templates select="$items"/>
          <xsl:apply-templates select="$relations"/>
        </tvnd:BranchResources>
      </xsl:if>
      <xsl:if test="*[local-name()='SubTopics']/*[local-name()='Topic']">
        <tvnd:SubBranches>
          <xsl:apply-templates select="*[local-name()='SubTopics']/*[local-name()='Topic']"/>
        </tvnd:SubBranches>
      </xsl:if>
    </tvnd:Branch>
  </xsl:template>

  <!-- A picture carried in the map: its type names the file's extension. -->
  <xsl:template match="*[local-name()='Image']">
    <xsl:variable name="data" select=".//*[local-name()='Base64']"/>
    <xsl:if test="$data">
      <xsl:variable name="type" select=".//*[@ImageType][1]/@ImageType"/>
      <tvnd:BranchPicture>
        <xsl:attribute name="Type">
          <xsl:choose>
            <xsl:when test="contains($type, '/')"><xsl:value-of select="substring-after($type, '/')"/></xsl:when>
            <xsl:when test="$type"><xsl:value-of select="$type"/></xsl:when>
            <xsl:otherwise>png</xsl:otherwise>
          </xsl:choose>
        </xsl:attribute>
        <xsl:value-of select="$data[1]"/>
      </tvnd:BranchPicture>
    </xsl:if>
  </xsl:template>

  <xsl:template match="*[local-name()='NotesGroup']">
    <xsl:variable name="html" select=".//*[local-name()='NotesXhtmlData']"/>
    <tvnd:ResourceItem>
      <xsl:choose>
        <xsl:when test="$html/*">
          <tvnd:HTMLText><xsl:copy-of select="$html/*/node()"/></tvnd:HTMLText>
        </xsl:when>
        <xsl:otherwise>
          <tvnd:ASCIIText><xsl:value-of select="."/></tvnd:ASCIIText>
        </xsl:otherwise>
      </xsl:choose>
    </tvnd:ResourceItem>
  </xsl:template>

  <xsl:template match="*[local-name()='Hyperlink']">
    <tvnd:ResourceItem>
      <tvnd:Hyperlink Name="{@Url}">
        <xsl:choose>
          <xsl:when test="starts-with(@Url, 'mailto:')">
            <xsl:attribute name="Email"><xsl:value-of select="substring-after(@Url, 'mailto:')"/></xsl:attribute>
          </xsl:when>
          <xsl:when test="contains(@Url, '://')">
            <xsl:attribute name="Url"><xsl:value-of select="@Url"/></xsl:attribute>
          </xsl:when>
          <xsl:otherwise>
            <xsl:attribute name="Path"><xsl:value-of select="@Url"/></xsl:attribute>
          </xsl:otherwise>
        </xsl:choose>
      </tvnd:Hyperlink>
    </tvnd:ResourceItem>
  </xsl:template>

  <!-- An attachment carried in the map becomes a link to the file the reader stores. -->
  <xsl:template match="*[local-name()='Attachment']">
    <xsl:variable name="data" select=".//*[local-name()='Base64']"/>
    <xsl:if test="$data">
      <tvnd:ResourceItem>
        <tvnd:Hyperlink Name="{@FileName}" Embedded="{@FileName}">
          <xsl:value-of select="$data[1]"/>
        </tvnd:Hyperlink>
      </tvnd:ResourceItem>
    </xsl:if>
  </xsl:template>

  <xsl:template match="*[local-name()='Relationship']">
    <xsl:variable name="target" select="*[local-name()='ConnectionGroup'][@Index='1']//*[local-name()='ObjectReference']/@OIdRef"/>
    <xsl:if test="$target">
      <tvnd:ResourceItem>
        <tvnd:Relation Target="{$target}"/>
      </tvnd:ResourceItem>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
