<?xml version="1.0" encoding="UTF-8"?>
<!-- A map of the exchange format as a Project XML file: the branches as tasks in outline order,
     the map's resources with their assignments, and the project's settings and calendar. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tvnd="http://www.tarnvale.com/nodara/xml/map"
    xmlns="http://schemas.microsoft.com/project" exclude-result-prefixes="tvnd">
  <xsl:output method="xml" encoding="UTF-8" indent="yes" standalone="yes"/>

  <xsl:key name="resource" match="tvnd:TaskResources/tvnd:Resource" use="@Name"/>

  <xsl:template match="/tvnd:Nodara">
    <xsl:variable name="project" select="tvnd:Project"/>
    <Project>
      <SaveVersion>12</SaveVersion>
      <Name><xsl:value-of select="tvnd:SummeryInfo/@FileName"/></Name>
      <Title><xsl:value-of select="tvnd:SummeryInfo/@Title"/></Title>
      <xsl:if test="tvnd:SummeryInfo/@CurrentDate">
        <CreationDate><xsl:value-of select="concat(tvnd:SummeryInfo/@CurrentDate, 'T00:00:00')"/></CreationDate>
      </xsl:if>
      <xsl:choose>
        <xsl:when test="$project/@FinishDate">
          <ScheduleFromStart>0</ScheduleFromStart>
          <FinishDate><xsl:value-of select="$project/@FinishDate"/></FinishDate>
        </xsl:when>
        <xsl:otherwise>
          <ScheduleFromStart>1</ScheduleFromStart>
          <xsl:if test="$project/@StartDate">
            <StartDate><xsl:value-of select="$project/@StartDate"/></StartDate>
          </xsl:if>
        </xsl:otherwise>
      </xsl:choose>
      <CalendarUID>1</CalendarUID>
      <xsl:if test="$project/@DefaultStartTime">
        <DefaultStartTime><xsl:value-of select="$project/@DefaultStartTime"/></DefaultStartTime>
      </xsl:if>
      <xsl:if test="$project/@DefaultFinishTime">
        <DefaultFinishTime><xsl:value-of select="$project/@DefaultFinishTime"/></DefaultFinishTime>
      </xsl:if>
      <xsl:if test="$project/@WorkingTimePerDay">
        <MinutesPerDay><xsl:value-of select="$project/@WorkingTimePerDay"/></MinutesPerDay>
      </xsl:if>
      <xsl:if test="$project/@WorkingTimePerWeek">
        <MinutesPerWeek><xsl:value-of select="$project/@WorkingTimePerWeek"/></MinutesPerWeek>
      </xsl:if>
      <xsl:if test="$project/@WorkingDaysPerMonth">
        <DaysPerMonth><xsl:value-of select="$project/@WorkingDaysPerMonth"/></DaysPerMonth>
      </xsl:if>
      <xsl:if test="$project/@DefaultDurationFormat">
        <DurationFormat><xsl:value-of select="$project/@DefaultDurationFormat"/></DurationFormat>
      </xsl:if>
      <xsl:if test="$project/@WeekStartDay">
        <!-- The map counts days from Monday, the file from Sunday. -->
        <WeekStartDay><xsl:value-of select="($project/@WeekStartDay + 1) mod 7"/></WeekStartDay>
      </xsl:if>
      <Calendars>
        <Calendar>
          <UID>1</UID>
          <Name>Standard</Name>
          <IsBaseCalendar>1</IsBaseCalendar>
          <BaseCalendarUID>-1</BaseCalendarUID>
          <WeekDays>
            <xsl:apply-templates select="$project/tvnd:Calendar/tvnd:WeekDays/tvnd:WeekDay"/>
          </WeekDays>
        </Calendar>
      </Calendars>
      <Tasks>
        <xsl:apply-templates select="tvnd:Roots//tvnd:Branch"/>
      </Tasks>
      <Resources>
        <xsl:for-each select="tvnd:TaskResources/tvnd:Resource">
          <Resource>
            <UID><xsl:value-of select="position()"/></UID>
            <ID><xsl:value-of select="position()"/></ID>
            <Name><xsl:value-of select="@Name"/></Name>
            <Type><xsl:value-of select="@Type"/></Type>
            <xsl:if test="@Email != ''">
              <EmailAddress><xsl:value-of select="@Email"/></EmailAddress>
            </xsl:if>
          </Resource>
        </xsl:for-each>
      </Resources>
      <Assignments>
        <xsl:for-each select="tvnd:Roots//tvnd:Branch/tvnd:Resources/tvnd:Resource[key('resource', .)]">
          <Assignment>
            <UID><xsl:value-of select="position()"/></UID>
            <TaskUID><xsl:value-of select="../../@Id"/></TaskUID>
            <ResourceUID>
              <xsl:value-of select="count(key('resource', .)[1]/preceding-sibling::tvnd:Resource) + 1"/>
            </ResourceUID>
            <Units>1</Units>
          </Assignment>
        </xsl:for-each>
      </Assignments>
    </Project>
  </xsl:template>

  <xsl:template match="tvnd:WeekDay">
    <WeekDay>
      <xsl:choose>
        <xsl:when test="@DayType = -1">
          <DayType>0</DayType>
        </xsl:when>
        <xsl:otherwise>
          <!-- Monday 0 to Sunday 6 in the map; Sunday 1 to Saturday 7 in the file. -->
          <DayType><xsl:value-of select="(@DayType + 1) mod 7 + 1"/></DayType>
        </xsl:otherwise>
      </xsl:choose>
      <DayWorking><xsl:value-of select="number(@DayWorking != 0)"/></DayWorking>
      <xsl:if test="tvnd:TimePeriod">
        <TimePeriod>
          <FromDate><xsl:value-of select="concat(substring(tvnd:TimePeriod/@FromDate, 1, 10), 'T00:00:00')"/></FromDate>
          <!-- The map names the last day; the file the end of it. -->
          <ToDate><xsl:value-of select="concat(substring(tvnd:TimePeriod/@ToDate, 1, 10), 'T23:59:00')"/></ToDate>
        </TimePeriod>
      </xsl:if>
      <xsl:if test="@DayWorking != 0 and tvnd:WorkingTimes/tvnd:WorkingTime">
        <WorkingTimes>
          <xsl:for-each select="tvnd:WorkingTimes/tvnd:WorkingTime">
            <WorkingTime>
              <FromTime><xsl:value-of select="@FromTime"/></FromTime>
              <ToTime><xsl:value-of select="@ToTime"/></ToTime>
            </WorkingTime>
          </xsl:for-each>
        </WorkingTimes>
      </xsl:if>
    </WeekDay>
  </xsl:template>

  <xsl:template match="tvnd:Branch">
    <xsl:variable name="task" select="tvnd:TimeInfo/tvnd:Task"/>
    <Task>
      <UID><xsl:value-of select="@Id"/></UID>
      <ID><xsl:value-of select="position()"/></ID>
      <Name><xsl:value-of select="tvnd:BranchText"/></Name>
      <!-- Fixed duration: a branch's duration is its own, whatever resources it is given. -->
      <Type>1</Type>
      <IsNull>0</IsNull>
      <xsl:if test="$task/@CreateDate">
        <CreateDate><xsl:value-of select="concat($task/@CreateDate, 'T00:00:00')"/></CreateDate>
      </xsl:if>
      <xsl:if test="$task/@Contact != ''">
        <Contact><xsl:value-of select="$task/@Contact"/></Contact>
      </xsl:if>
      <OutlineNumber>
        <xsl:number level="multiple" count="tvnd:Branch" format="1.1"/>
      </OutlineNumber>
      <OutlineLevel><xsl:value-of select="count(ancestor-or-self::tvnd:Branch)"/></OutlineLevel>
      <Priority>
        <xsl:choose>
          <xsl:when test="@Priority"><xsl:value-of select="@Priority"/></xsl:when>
          <xsl:otherwise>500</xsl:otherwise>
        </xsl:choose>
      </Priority>
      <xsl:if test="tvnd:TimeInfo/@Start">
        <Start><xsl:value-of select="tvnd:TimeInfo/@Start"/></Start>
      </xsl:if>
      <xsl:if test="tvnd:TimeInfo/@End">
        <Finish><xsl:value-of select="tvnd:TimeInfo/@End"/></Finish>
      </xsl:if>
      <xsl:if test="$task/@Duration">
        <Duration><xsl:value-of select="$task/@Duration"/></Duration>
      </xsl:if>
      <xsl:if test="$task/@DurationFormat">
        <DurationFormat><xsl:value-of select="$task/@DurationFormat"/></DurationFormat>
      </xsl:if>
      <Milestone><xsl:value-of select="number($task/@Milestone = -1)"/></Milestone>
      <Summary><xsl:value-of select="number(boolean(tvnd:SubBranches/tvnd:Branch))"/></Summary>
      <PercentComplete>
        <xsl:choose>
          <xsl:when test="@PercentComplete"><xsl:value-of select="@PercentComplete"/></xsl:when>
          <xsl:otherwise>0</xsl:otherwise>
        </xsl:choose>
      </PercentComplete>
      <xsl:if test="$task/@ConstraintType">
        <ConstraintType><xsl:value-of select="$task/@ConstraintType"/></ConstraintType>
      </xsl:if>
      <xsl:if test="$task/@ConstraintDate">
        <ConstraintDate><xsl:value-of select="$task/@ConstraintDate"/></ConstraintDate>
      </xsl:if>
      <xsl:if test="$task/@Deadline">
        <Deadline><xsl:value-of select="$task/@Deadline"/></Deadline>
      </xsl:if>
      <xsl:if test="tvnd:Comment != ''">
        <Notes><xsl:value-of select="tvnd:Comment"/></Notes>
      </xsl:if>
      <xsl:for-each select="$task/tvnd:Predecessors/tvnd:TaskRelation">
        <PredecessorLink>
          <PredecessorUID><xsl:value-of select="@Predecessor"/></PredecessorUID>
          <Type><xsl:value-of select="@Type"/></Type>
          <LinkLag><xsl:call-template name="lag"/></LinkLag>
          <LagFormat><xsl:value-of select="@LagFormat"/></LagFormat>
        </PredecessorLink>
      </xsl:for-each>
    </Task>
  </xsl:template>

  <!-- The file keeps a lag in tenths of a minute, a percentage lag in tenths of a percent. -->
  <xsl:template name="lag">
    <xsl:choose>
      <xsl:when test="starts-with(@LinkLag, 'PT')">
        <xsl:variable name="hours" select="substring-before(substring-after(@LinkLag, 'PT'), 'H')"/>
        <xsl:variable name="minutes" select="substring-before(substring-after(@LinkLag, 'H'), 'M')"/>
        <xsl:variable name="seconds" select="substring-before(substring-after(@LinkLag, 'M'), 'S')"/>
        <xsl:value-of select="round(($hours * 3600 + $minutes * 60 + $seconds) div 6)"/>
      </xsl:when>
      <xsl:when test="string(number(@LinkLag)) != 'NaN'">
        <xsl:value-of select="@LinkLag * 10"/>
      </xsl:when>
      <xsl:otherwise>0</xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
