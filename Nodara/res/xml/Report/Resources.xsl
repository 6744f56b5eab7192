<?xml version="1.0" encoding="UTF-8"?>
<!-- The map's resources, each with the branches it is assigned to. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tvnd="http://www.tarnvale.com/nodara/xml/map" exclude-result-prefixes="tvnd">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:key name="assigned" match="tvnd:Branch" use="tvnd:Resources/tvnd:Resource"/>
  <xsl:template match="/tvnd:Nodara">
    <html>
      <head>
        <title>Resources and Assignments</title>
        <link rel="stylesheet" href="Reports.css"/>
      </head>
      <body>
        <h1>Resources and Assignments</h1>
        <table>
          <tr><th>Resource</th><th>Assigned to</th></tr>
          <xsl:for-each select="tvnd:TaskResources/tvnd:Resource">
            <tr>
              <td><xsl:value-of select="@Name"/></td>
              <td>
                <xsl:for-each select="key('assigned', @Name)">
                  <xsl:if test="position() &gt; 1">, </xsl:if>
                  <xsl:value-of select="tvnd:BranchText"/>
                </xsl:for-each>
              </td>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
