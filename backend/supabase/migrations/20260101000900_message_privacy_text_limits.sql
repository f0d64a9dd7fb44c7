-- Direct messages stay between their two people, and text limits bound what is stored.
--
-- Admins delete room messages only (the console offers it for nothing else), and no audit
-- row carries a message's text: every admin reads audit_log, and the privacy notice says
-- admins do not receive direct messages.
-- Length checks bound the stored text itself; the earlier checks measured the text after
-- trimming blanks, so padding passed any limit. Whether a text is empty (or long enough) is
-- judged on it trimmed of all white space as Unicode counts it (what the client trims),
-- line breaks included. The set is spelled out in each check: a check runs with the rights
-- of whoever inserts, and API roles may not call the helpers in private.
-- Needs the base schema and procedures.

-- Trims white space (the same set as in the checks below) from both ends.
create function private.trim_space(p text) returns text
language sql immutable set search_path = '' as $$
  select btrim(p, E'\t\n\u000b\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000')
$$;
revoke execute on function private.trim_space(text) from public, anon, authenticated;

-- messages ------------------------------------------------------------------------------
create or replace function public.admin_delete_message(mid bigint) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  m public.messages;
begin
  -- A direct message gets the answer of a missing id, so its id tells an admin nothing.
  delete from public.messages where id = mid and room is not null returning * into m;
  if m.id is null then
    raise exception 'Mesaj bulunamadı.' using errcode = 'P0002';
  end if;
  perform private.audit(actor, 'delete_message', private.username_of(m.sender), m.room);
end
$$;

-- Earlier records of deletions keep the room and lose the text (and a direct message's
-- record keeps neither).
update public.audit_log
set detail = substring(detail from '^(genel|dept:[^:]*): ')
where action = 'delete_message';

create or replace function public.report_message(mid bigint, why text) returns void
language plpgsql security definer set search_path = '' as $$
declare
  m public.messages;
begin
  select * into m from public.messages where id = mid;
  if m.id is null or not private.can_read_message(auth.uid(), m.sender, m.recipient, m.room) then
    raise exception 'Mesaj bulunamadı.' using errcode = 'P0002';
  end if;
  insert into public.message_reports (message_id, reporter, sender, room, snapshot, reason)
  values (m.id, auth.uid(), m.sender, m.room, m.body,
          private.trim_space(left(private.trim_space(coalesce(why, '')), 500)));
end
$$;

-- stored lengths ------------------------------------------------------------------------
-- Rows padded past a limit before now are cut back to their text without the padding
-- blanks, which the earlier checks already kept within the limit.
update public.messages set body = btrim(body) where char_length(body) > 2000;
update public.announcements set title = btrim(title) where char_length(title) > 200;
update public.announcements set body = btrim(body) where char_length(body) > 5000;
update public.bug_reports set title = btrim(title) where char_length(title) > 120;
update public.bug_reports set body = btrim(body) where char_length(body) > 2000;

alter table public.messages drop constraint messages_body_check;
alter table public.messages add constraint messages_body_check check (
  char_length(body) <= 2000
  and btrim(body, E'\t\n\u000b\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000') <> ''
) not valid;

alter table public.announcements drop constraint announcements_title_check;
alter table public.announcements add constraint announcements_title_check check (
  char_length(title) <= 200
  and btrim(title, E'\t\n\u000b\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000') <> ''
) not valid;
alter table public.announcements drop constraint announcements_body_check;
alter table public.announcements add constraint announcements_body_check check (
  char_length(body) <= 5000
  and btrim(body, E'\t\n\u000b\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000') <> ''
) not valid;

alter table public.bug_reports drop constraint bug_reports_title_check;
alter table public.bug_reports add constraint bug_reports_title_check check (
  char_length(title) <= 120
  and char_length(btrim(title, E'\t\n\u000b\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000')) >= 4
) not valid;
alter table public.bug_reports drop constraint bug_reports_body_check;
alter table public.bug_reports add constraint bug_reports_body_check check (
  char_length(body) <= 2000
  and char_length(btrim(body, E'\t\n\u000b\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000')) >= 10
) not valid;

-- The checks hold for every new or changed row; they are validated over the stored rows
-- too unless an old row of white space only is in the way (it stays until removed).
do $$
declare
  c record;
begin
  for c in select * from (values
      ('messages', 'messages_body_check'),
      ('announcements', 'announcements_title_check'), ('announcements', 'announcements_body_check'),
      ('bug_reports', 'bug_reports_title_check'), ('bug_reports', 'bug_reports_body_check')) as t(tbl, con)
  loop
    begin
      execute format('alter table public.%I validate constraint %I', c.tbl, c.con);
    exception when check_violation then
      raise notice '% keeps rows that % refuses; it is not validated', c.tbl, c.con;
    end;
  end loop;
end
$$;
